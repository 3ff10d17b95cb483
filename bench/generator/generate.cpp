/*
 * Fills a fresh SQLite database with invented customers, and can copy such a file into an
 * encrypted one through SQLCipher. generateBook has the store create the file, reopens it on a
 * connection of its own and does the rest in one transaction, ending with fillBook, which runs one
 * prepared insert per table. Reference and contact names follow from the index alone, so other
 * code can work them out without reading the file, while the remaining details are drawn from a
 * generator with a fixed seed.
 */
#include "generate.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QStringList>
#include <array>
#include <random>

#include "store/schema.h"
#include "store/statements.h"

namespace bench {

namespace {

constexpr int kContactsPerReference = 3;

// The order and size of the word arrays decide which name belongs to an index, so changing them
// changes the names that callers of referenceName expect to find.
const std::array<const char*, 12> kTradeWords = {"Atlantic", "Northgate", "Riverside", "Summit",
                                                 "Harbour",  "Oakfield",  "Meridian",  "Kestrel",
                                                 "Lambert",  "Pinewood",  "Granite",   "Beacon"};
const std::array<const char*, 8> kTrades = {"Trading", "Logistics", "Foods",       "Textiles",
                                            "Systems", "Supplies",  "Engineering", "Print"};
const std::array<const char*, 10> kStreets = {
    "Station Road",  "High Street", "Mill Lane",     "Church Street", "Park Avenue",
    "Victoria Road", "Queens Way",  "Bridge Street", "Market Square", "Harbour View"};
const std::array<const char*, 10> kTowns = {"Leeds",   "Bristol", "Norwich", "York",    "Exeter",
                                            "Chester", "Bath",    "Durham",  "Lincoln", "Plymouth"};
const std::array<const char*, 6> kCountries = {"United Kingdom", "Portugal", "Spain",
                                               "France",         "Ireland",  "Germany"};
const std::array<const char*, 12> kFirstNames = {"Anna",  "James", "Maria", "Peter",
                                                 "Sofia", "David", "Laura", "Tomas",
                                                 "Helen", "Ruben", "Clara", "Simon"};
const std::array<const char*, 12> kSurnames = {"Walker",  "Silva",  "Hughes",   "Costa",
                                               "Bennett", "Garcia", "Fletcher", "Moreira",
                                               "Turner",  "Ramos",  "Doyle",    "Pereira"};
const std::array<const char*, 5> kNotes = {"Calls before noon", "Orders monthly",
                                           "Speaks Portuguese", "Prefers e-mail",
                                           "Accounts department"};

const std::array<const char*, 8> kNoteLines = {
    "Payment at 30 days, invoices to the accounts department.",
    "Delivery to the warehouse behind the station, gate 4.",
    "Asked for a new price list in spring; send the catalogue.",
    "Prefers calls in the morning; the owner speaks Spanish.",
    "Samples sent last year were returned unopened.",
    "Discount of 5 % on orders above 1000 units.",
    "Closed in August for the summer holidays.",
    "Old account moved from the Porto office."};

template <size_t N>
QString pick(const std::array<const char*, N>& words, std::mt19937& random) {
  return QString::fromLatin1(words[random() % N]);
}

// The result is text, so leading zeros stay: a count of 3 can give "007".
QString digits(std::mt19937& random, int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QChar('0' + int(random() % 10));
  return text;
}

// One prepared insert, reused for every row of its table.
class Insert {
 public:
  // A failed prepare is only remembered here; the first run() then returns false, so fillBook need
  // not check each statement as it builds it.
  Insert(sqlite3* db, const char* sql) {
    m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK;
  }
  ~Insert() { sqlite3_finalize(m_stmt); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  // VALUES must hold one text per placeholder, in order. A reset keeps the old bindings, so a
  // shorter list would store values of the previous row again.
  bool run(const QStringList& values) {
    if (!m_ok) return false;
    for (int i = 0; i < values.size(); ++i) {
      const QByteArray utf8 = values[i].toUtf8();
      // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, needed because
      // utf8 is gone before the statement is stepped.
      sqlite3_bind_text(m_stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    const bool done = sqlite3_step(m_stmt) == SQLITE_DONE;
    // Without the reset the statement could not take new bindings for the next row; it is done
    // after a failed step too.
    sqlite3_reset(m_stmt);
    return done;
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
  bool m_ok = false;
};

bool execute(sqlite3* db, const QString& sql) {
  return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A notes document of three to six lines, with CR LF line ends as the notes window keeps them.
QString notesDocument(std::mt19937& random) {
  QStringList lines;
  // The remainder is 0 to 3, which gives three to six lines; the same line may be picked twice.
  const int count = 3 + int(random() % 4);
  for (int i = 0; i < count; ++i) lines << pick(kNoteLines, random);
  return lines.join("\r\n");
}

bool fillBook(sqlite3* db, int count, int notesEvery) {
  // The inserts are prepared once, so their tables must exist by now. They are finalized when this
  // function returns, before generateBook commits and closes the connection.
  Insert memo(db, "INSERT INTO clientesRefMemo (ref, ref15) VALUES (?, ?)");
  Insert ref(db, "INSERT INTO clientesRef (ref) VALUES (?)");
  Insert refData(db,
                 "INSERT INTO clientesRefData (ref, ref1, ref2, ref3, ref4, ref5, ref6, ref7, "
                 "ref8, ref9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Insert refCom(db, "INSERT INTO clientesRefCom (ref, com) VALUES (?, ?)");
  Insert refComData(db,
                    "INSERT INTO clientesRefComData (ref, com, ref10, ref11, ref12, ref13, "
                    "ref14) VALUES (?, ?, ?, ?, ?, ?, ?)");
  // The fixed seed makes runs of one build with the same arguments store the same rows. Notes take
  // draws from the same generator, so another notesEvery also changes the fields of later
  // references.
  std::mt19937 random(20240601);
  for (int index = 0; index < count; ++index) {
    const QString name = referenceName(index);
    const QString town = pick(kTowns, random);
    // The first word and the unpadded index: "Atlantic Trading 000000" gives "atlantic0.com",
    // which serves both the web address and the contacts' e-mail.
    const QString domain = name.section(' ', 0, 0).toLower() + QString::number(index) + ".com";
    if (!ref.run({name})) return false;
    if (!refData.run({name, QString::number(1 + random() % 199) + ' ' + pick(kStreets, random),
                      town + " Centre", digits(random, 4) + '-' + digits(random, 3), town,
                      "PO Box " + digits(random, 3), pick(kCountries, random), "www." + domain,
                      "GB" + digits(random, 9), QString::number(random() % 900) + " km"}))
      return false;
    for (int number = 0; number < kContactsPerReference; ++number) {
      const QString contact = contactName(index, number);
      if (!refCom.run({name, contact})) return false;
      if (!refComData.run({name, contact, "+44 1" + digits(random, 9), "+44 1" + digits(random, 9),
                           "+44 7" + digits(random, 9),
                           contact.section(' ', 0, 0).toLower() + '@' + domain,
                           pick(kNotes, random)}))
        return false;
    }
    // With notesEvery 10, references 0, 10, 20 and so on get a document. The test for zero comes
    // first because the remainder by zero is undefined.
    if (notesEvery > 0 && index % notesEvery == 0 && !memo.run({name, notesDocument(random)}))
      return false;
  }
  return true;
}

}  // namespace

// The first word changes with each index and the second after every 12, so the pair repeats after
// 96 and only the number tells those apart. Index 457 gives 457 % 12 = 1 and 38 % 8 = 6:
// "Northgate Engineering 000457".
QString referenceName(int index) {
  // The number keeps names unique; the words make them look like the names people keep.
  return QString("%1 %2 %3")
      .arg(QString::fromLatin1(kTradeWords[index % kTradeWords.size()]),
           QString::fromLatin1(kTrades[(index / kTradeWords.size()) % kTrades.size()]))
      .arg(index, 6, 10, QChar('0'));
}

// Steps of 5 through 12 first names do not repeat within one reference, so its contacts have
// different names. Reference 457, number 2, gives 467 % 12 = 11 and 154 % 12 = 10: "Simon Doyle".
QString contactName(int reference, int number) {
  return QString("%1 %2").arg(
      QString::fromLatin1(kFirstNames[(reference + number * 5) % kFirstNames.size()]),
      QString::fromLatin1(kSurnames[(reference / 3 + number) % kSurnames.size()]));
}

QString generateBook(const QString& path, int count, int notesEvery) {
  if (const int error = store::createDatabase(path, QString()); error != 0)
    return QString("the store could not create %1 (error %2)").arg(path).arg(error);
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and it has to be closed all
    // the same.
    sqlite3_close(db);
    return QString("could not open %1").arg(path);
  }
  // From here the first failure turns ok false and every later step is skipped, so the
  // connection's last error is still the one that stopped the work.
  bool ok = execute(db, "BEGIN");
  for (const QString& statement : store::memoTableCreation()) ok = ok && execute(db, statement);
  ok = ok && execute(db, "UPDATE abcSystem SET wiKuLanguage = 'uk', wiKuSource = 'clientes'");
  ok = ok && fillBook(db, count, notesEvery);
  ok = ok && execute(db, "COMMIT");
  // The message is taken before ROLLBACK, which would replace it with its own outcome.
  const QString message = ok ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
  if (!ok) execute(db, "ROLLBACK");
  sqlite3_close(db);
  return message;
}

// The engine's own export writes every table and index into the attached, keyed file.
QString encryptedCopy(const QString& plain, const QString& encrypted, const char* password) {
  sqlite3* db = nullptr;
  // The attached file is created through this connection.
  if (sqlite3_open_v2(QFile::encodeName(plain).constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + plain;
  }
  sqlite3_stmt* attach = nullptr;
  // The path and the key are bound as parameters, so quotes in either need no escaping.
  int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS encrypted KEY ?", -1, &attach, nullptr);
  const QByteArray file = QFile::encodeName(encrypted);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
    // SQLITE_STATIC takes no copy: the password text must stay valid until the statement is
    // finalized below, which it does as the caller holds it.
    sqlite3_bind_text(attach, 2, password, -1, SQLITE_STATIC);
    rc = sqlite3_step(attach) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  }
  sqlite3_finalize(attach);
  // sqlite3_exec stops at the first statement that fails, so the file is detached here only after
  // a complete export.
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db, "SELECT sqlcipher_export('encrypted'); DETACH DATABASE encrypted;",
                      nullptr, nullptr, nullptr);
  // The error text belongs to the connection and must be copied before it closes.
  const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_close(db);
  return message;
}

}  // namespace bench
