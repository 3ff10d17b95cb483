/*
 * Turns a list of found companies into table cells for a view, together with the positions of the
 * matches inside the text shown. A new search replaces the rows and drops what was cached for the
 * old ones; after that, painting a cell pulls in the missing details through the finder and keeps
 * them by row number. Text and match positions are worked out by the same code, so both follow the
 * same cut of a long line.
 */
#include "windows/find/find_results.h"

#include <QPoint>

#include "app/catalogue.h"

namespace {

// How much of a long text (a note) is shown before the match.
constexpr qsizetype kLeadingCharacters = 24;
// Counted from the cut, without the leading ellipsis: a shown text has at most 81 characters.
constexpr qsizetype kShownCharacters = 80;

QString bookTitle(const QString& book) {
  return book == QLatin1String("fornecedores") ? catalogue::strSuppliers : catalogue::strCustomers;
}

}  // namespace

QString fieldCaption(const QString& column) {
  // The map is built once but holds pointers, so a catalogue text changed later is still the one
  // returned. A column not listed gives a null pointer and so an empty caption.
  static const QHash<QString, const QString*> captions{
      {"ref", &catalogue::strCapDesignation}, {"ref1", &catalogue::strCapStreet},
      {"ref2", &catalogue::strCapLocality},   {"ref3", &catalogue::strCapPostCode},
      {"ref4", &catalogue::strCapPostOffice}, {"ref5", &catalogue::strCapPoBox},
      {"ref6", &catalogue::strCapCountry},    {"ref7", &catalogue::strCapWebsite},
      {"ref8", &catalogue::strCapTaxNumber},  {"ref9", &catalogue::strCapDistance},
      {"com", &catalogue::strCapContacts},    {"ref10", &catalogue::strCapPhone},
      {"ref11", &catalogue::strCapFax},       {"ref12", &catalogue::strCapMobile},
      {"ref13", &catalogue::strCapEmail},     {"ref14", &catalogue::strCapNotes},
      {"ref15", &catalogue::strCapNotes}};
  const QString* caption = captions.value(column);
  return caption ? caption->trimmed() : QString();
}

// The finder is kept by reference and must outlive the model, which calls it while cells are read.
FindResults::FindResults(store::Finder& finder, QObject* parent)
    : QAbstractTableModel(parent), m_finder(finder) {}

// The flags run parallel to the companies and the places are keyed by row, so all must be replaced
// together, inside the reset.
void FindResults::setResults(const QList<store::FoundCompany>& companies, const QString& text,
                             const QString& activeBook) {
  beginResetModel();
  m_companies = companies;
  m_named = QList<bool>(companies.size(), false);
  m_text = text;
  m_activeBook = activeBook;
  m_places.clear();
  endResetModel();
}

const store::FoundCompany& FindResults::company(int row) const {
  if (!m_named.at(row)) {
    m_finder.name(m_companies[row]);
    m_named[row] = true;
  }
  return m_companies.at(row);
}

// The reference points into the hash: use it before asking for another row's place, as an
// insertion may move the entries.
const store::FoundPlace& FindResults::place(int row) const {
  auto found = m_places.find(row);
  if (found == m_places.end()) found = m_places.insert(row, m_finder.place(company(row), m_text));
  return *found;
}

// Rows have no children; a tree view asks for them with a valid parent.
int FindResults::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_companies.size());
}

int FindResults::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindResults::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != kMatchRole)) return {};
  const store::FoundCompany& found = company(index.row());
  switch (index.column()) {
    case Company:
      if (role != Qt::DisplayRole) return {};
      return found.book == m_activeBook ? found.name
                                        : QString("%1 [%2]").arg(found.name, bookTitle(found.book));
    case Contact:
      return role == Qt::DisplayRole ? place(index.row()).contact : QVariant();
    case Field:
      return role == Qt::DisplayRole ? fieldCaption(place(index.row()).column) : QVariant();
    case Found: {
      const store::FoundPlace& where = place(index.row());
      qsizetype begin = 0;
      const QString line = where.line(&begin);
      // A long line shows from a little before the first match.
      const qsizetype first = where.marks.isEmpty() ? 0 : where.marks.first().start - begin;
      // With the line beginning at 100 and the first match at 150, the match is at 50 in the line
      // and the text is cut at 26.
      const qsizetype from = qMax<qsizetype>(0, first - kLeadingCharacters);
      const QString shown =
          (from > 0 ? QStringLiteral("…") : QString()) + line.mid(from, kShownCharacters);
      if (role == Qt::DisplayRole) return shown;
      // The marks as places in the text shown, cut where it ends; those of other lines are not.
      const qsizetype shift = begin + from - (from > 0 ? 1 : 0);
      QVariantList marks;
      for (const store::FoundPlace::Mark& mark : where.marks) {
        // In that example the shift is 100 + 26 - 1 = 125, so the match lands at 25: the ellipsis
        // takes place 0 and the line's character 26 takes place 1.
        const qsizetype start = mark.start - shift;
        if (mark.start < begin || mark.start >= begin + line.size() || start >= shown.size())
          continue;
        // A match of 5 starting at 78 in a shown text of 81 is cut to 3.
        marks << QPoint(int(start), int(qMin(mark.length, shown.size() - start)));
      }
      return marks;
    }
    default:
      return {};
  }
}

QVariant FindResults::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Company:
      return catalogue::strFindCompany;
    case Contact:
      return catalogue::strFindContact;
    case Field:
      return catalogue::strFindField;
    case Found:
      return catalogue::strFindFound;
    default:
      return {};
  }
}
