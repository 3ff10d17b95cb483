#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "store/dao.h"
#include "store/finder.h"

// The find index: every word of every company of both books (its name, its fields, its
// contacts and their fields, its notes), kept in the engine's full-text table. Triggers on the
// book tables note each changed company in a queue, whoever writes the file; the program
// brings the queued companies into the index before it searches and in idle moments.
namespace store {

class FindIndex : public Finder {
 public:
  explicit FindIndex(Database& database);
  ~FindIndex() override;
  FindIndex(const FindIndex&) = delete;
  FindIndex& operator=(const FindIndex&) = delete;

  int prepare() override;
  int catchUp(int limit, bool* more = nullptr) override;
  int queued(bool& any) override;
  int search(const QString& text, const QString& activeBook, int limit, QList<FoundCompany>& found,
             int named = -1) override;
  int name(FoundCompany& company) override;
  FoundPlace place(const FoundCompany& company, const QString& text) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace store
