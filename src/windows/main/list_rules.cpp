/*
 * Clamps the removed index to the entries left: removing 3 with 3 left gives 2.
 */
#include "windows/main/list_rules.h"

namespace listrules {

int indexAfterDelete(int remaining, int removed) {
  if (remaining <= 0) return -1;
  return removed >= remaining ? remaining - 1 : removed;
}

}  // namespace listrules
