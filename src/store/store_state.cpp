#include "store/store_state.h"

#include "store/file_book_store.h"

namespace store {

Database dbMain;
QString strPassword;

BookStore& books() {
  static FileBookStore file(dbMain);
  return file;
}

}  // namespace store
