/*
 * Hands out the program's book store: the installed one, or else a file store built on dbMain at
 * first use.
 */
#include "store/store_state.h"

#include "store/file_book_store.h"

namespace store {

Database dbMain;
QString strPassword;

namespace {
BookStore* installed = nullptr;
}

BookStore& books() {
  static FileBookStore file(dbMain);
  return installed ? *installed : file;
}

void installBooks(BookStore* store) {
  installed = store;
}

}  // namespace store
