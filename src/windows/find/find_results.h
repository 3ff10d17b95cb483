#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include "store/finder.h"

// The companies found, one row each: the company (marked with its book's title when it is the
// other book's), the contact, the field and the matching part of its text. A company's name,
// and where it holds the words, are read only for the rows that are shown.
class FindResults : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Company, Contact, Field, Found, ColumnCount };
  // The matching parts of the Found column: a list of QPoints, each a part's start and length
  // in the text, in the text's order.
  static constexpr int kMatchRole = Qt::UserRole;

  FindResults(store::Finder& finder, QObject* parent);

  // The rows for TEXT, found anew.
  void setResults(const QList<store::FoundCompany>& companies, const QString& text,
                  const QString& activeBook);
  // The company of ROW, its name read when it is first needed.
  const store::FoundCompany& company(int row) const;
  const store::FoundPlace& place(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  store::Finder& m_finder;
  mutable QList<store::FoundCompany> m_companies;
  mutable QList<bool> m_named;
  QString m_text;
  QString m_activeBook;
  mutable QHash<int, store::FoundPlace> m_places;
};

// The caption of the field a column of the book tables shows in the main window.
QString fieldCaption(const QString& column);
