#pragma once

#include <algorithm>

namespace bench {

// The middle of VALUES (the mean of the two middle ones for an even count); 0 for none.
template <typename Values>
double median(Values values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
