#pragma once

#include "app/modMain.h"
#include "store/book.h"

// The book the window shows: the one strSource names.
inline store::Book activeBook() {
  return store::Book(modMain::strSource);
}
