/*
 * Turns the command line of wiku-db into one run of a subcommand. dispatch finds the command by
 * the first argument, or prints the overall help; Command::run then refuses password options,
 * parses the rest, settles the book and the database or server, and passes them as an Invocation
 * to the command's own execute. Messages go to the Console's two streams, which are flushed before
 * an exit code goes back. The helps and the runs both take the default file from defaultDatabase,
 * so a help names the file that a run would open.
 */
#include "command.h"

#include <QFileInfo>

#include "platform/data_folder.h"

namespace dbtool {
namespace {

const QString kCustomers = QStringLiteral("customers");
const QString kSuppliers = QStringLiteral("suppliers");

// Options that would carry a password: refused whatever their value, which is never echoed.
bool isPasswordOption(const QString& argument) {
  // Kept in lower case and without dashes, the form an argument is brought to before it is looked
  // up.
  static const QStringList names = {"password", "new-password", "pass", "passwd", "pwd", "key"};
  QString name = argument;
  if (name.startsWith(QLatin1String("--")))
    name = name.mid(2);
  else if (name.startsWith('-'))
    name = name.mid(1);
  else
    return false;
  // Cuts the value off before comparing: "--PWD=x" has become "PWD=x" above, is "pwd" after this
  // line, and matches.
  name = name.section('=', 0, 0).toLower();
  return names.contains(name) || name == QLatin1String("p");
}

// One line of the options list, with the option's first name only. The left part is padded to 24
// columns: "--db PATH" has 9 characters and gets 15 spaces. A longer one is not cut; it only
// pushes its description to the right.
QString optionLine(const QCommandLineOption& option) {
  QString left = "--" + option.names().constFirst();
  if (!option.valueName().isEmpty()) left += ' ' + option.valueName();
  return QStringLiteral("  %1 %2\n").arg(left, -24).arg(option.description());
}

// Which file a run without --db works on, for the helps; the last line names it for this
// run (the manual pages are made from the helps without it).
QString databaseRule(const Console& console) {
  return QStringLiteral(
             "Without --db, the database is wiKu.mdb in the program's folder when that folder\n"
             "holds one (a portable folder); an installed wiku-db uses the one in the person's\n"
             "data folder, $XDG_DATA_HOME/wiKu (normally ~/.local/share/wiKu), as wiKu does.\n"
             "This run would use: %1\n")
      .arg(defaultDatabase(console));
}

}  // namespace

QString defaultDatabase(const Console& console) {
  return platform::dataFolders(console.programFolder).database();
}

// Keeps a variable that is not set (nullopt) apart from one set to an empty text, which comes back
// as an empty string.
std::optional<QString> environmentValue(const char* name) {
  if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
  return qEnvironmentVariable(name);
}

int Invocation::fail(const QString& text) const {
  console.err << "wiku-db: " << text << '\n';
  console.err.flush();
  return kFailed;
}

bool Invocation::databaseExists() const {
  // False for a folder as well as for a missing path, which is why the message names both cases.
  if (QFileInfo(database).isFile()) return true;
  fail(QStringLiteral("%1 does not exist or is not a file").arg(database));
  return false;
}

// Both bounds are inclusive: 0, 0 takes no positional argument, 0, 1 an optional one, 1, 1 exactly
// one.
Command::Command(QString name, QString summary, QString description, QString syntax,
                 int minArguments, int maxArguments)
    : m_name(std::move(name)),
      m_summary(std::move(summary)),
      m_description(std::move(description)),
      m_syntax(std::move(syntax)),
      m_minArguments(minArguments),
      m_maxArguments(maxArguments) {}

// The common options are described here but declared to the parser in run, so a change to one list
// has to be made in the other too. A command's own options come from options() in both places.
QString Command::help(const Console& console) const {
  QString text = QStringLiteral("usage: wiku-db %1 [options]").arg(m_name);
  if (!m_syntax.isEmpty()) text += ' ' + m_syntax;
  text += "\n" + m_summary + ".\n" + m_description + "\n\nOptions:\n";
  text += optionLine({"db", "the database file instead of the default one", "PATH"});
  text += optionLine({"book", "customers (the default) or suppliers", "BOOK"});
  if (worksOnServer())
    text += optionLine({"server", "the books on a PostgreSQL server instead of a file", "URI"});
  for (const QCommandLineOption& option : options()) text += optionLine(option);
  text += optionLine({"help", "show this help"});
  text +=
      "\nThe password of the database comes from WIKU_PASSWORD, or else is asked on the\n"
      "terminal; it is never taken from the command line.\n";
  if (worksOnServer())
    text +=
        "With --server, URI is a libpq connection string or URI (postgresql://host/wiku,\n"
        "service=wiku); the login's password comes from libpq's own sources (~/.pgpass, a\n"
        "service file, PGPASSWORD), or else is asked on the terminal.\n";
  text += "Exit codes: 0 done, 1 refused or failed, 2 wrong usage.\n\n";
  return text + databaseRule(console);
}

int Command::run(const QStringList& arguments, Console& console) const {
  const auto usage = [&](const QString& problem) {
    console.err << "wiku-db " << m_name << ": " << problem << '\n'
                << "Try 'wiku-db " << m_name << " --help'.\n";
    console.err.flush();
    return int(kUsage);
  };
  // Comes before the parser, so that a password option gets this explanation and not the parser's
  // error for an unknown option.
  for (const QString& argument : arguments) {
    // What follows "--" is positional text, so "find -- -p" may look for "-p" without being
    // refused.
    if (argument == QLatin1String("--")) break;
    if (isPasswordOption(argument)) {
      return usage(
          QStringLiteral("a password is never taken from the command line; "
                         "set WIKU_PASSWORD or answer on the terminal"));
    }
  }
  QCommandLineParser parser;
  // The descriptions stay empty because help() writes the help text itself. --server is declared
  // for every command, so that one that cannot use it can say why below.
  parser.addOption({"db", {}, "PATH"});
  parser.addOption({"book", {}, "BOOK"});
  parser.addOption({"server", {}, "URI"});
  parser.addOption({"help", {}});
  parser.addOptions(options());
  // The parser takes the first entry for the program's name and skips it; without "wiku-db" in
  // front, the first real argument would be lost.
  if (!parser.parse(QStringList{"wiku-db"} + arguments)) return usage(parser.errorText());
  // Answered before the arguments are counted, so that "undelete --help" works without its NAME.
  if (parser.isSet("help")) {
    console.out << help(console);
    console.out.flush();
    return kDone;
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() < m_minArguments) return usage("too few arguments");
  if (positional.size() > m_maxArguments) return usage("too many arguments");

  // From here on the book goes by its table prefix; the words customers and suppliers exist only
  // on the command line. They are compared exactly, so "Suppliers" is a usage error.
  QString book = QStringLiteral("clientes");
  if (parser.isSet("book")) {
    const QString name = parser.value("book");
    if (name == kSuppliers)
      book = QStringLiteral("fornecedores");
    else if (name != kCustomers)
      return usage("--book takes customers or suppliers");
  }
  // A command for files only ends with kFailed, not kUsage: the line is well formed, but the
  // request is refused.
  if (parser.isSet("server")) {
    if (!worksOnServer()) {
      console.err << "wiku-db " << m_name
                  << ": works on a database file only; a server's books are backed up, restored "
                     "and guarded with the server's own tools (pg_dump, pg_restore, its roles)\n";
      console.err.flush();
      return kFailed;
    }
    if (parser.isSet("db")) return usage("give --db or --server, not both");
    // A blank address is refused because an empty Invocation::server is also what a run without
    // --server has.
    if (parser.value("server").trimmed().isEmpty()) return usage("--server needs an address");
  }
  const QString database = parser.isSet("db") ? parser.value("db") : defaultDatabase(console);
  // The Invocation holds references to this function's parser and to the console, so execute must
  // not keep it beyond the call.
  Invocation invocation{database, parser.value("server"), book, positional, parser, console};
  // The flushes below cover whatever execute wrote, so a command need not flush at its end.
  const int code = execute(invocation);
  console.out.flush();
  console.err.flush();
  return code;
}

int dispatch(const QStringList& arguments, Console& console) {
  // Without any arguments, value(0) gives an empty name: the usage then goes to standard error
  // with kUsage, but without the line about an unknown command.
  const QString name = arguments.value(0);
  if (name == QLatin1String("--version")) {
    console.out << "wiku-db " WIKU_VERSION "\n";
    console.out.flush();
    return kDone;
  }
  for (const auto& command : commands()) {
    if (command->name() == name) return command->run(arguments.mid(1), console);
  }
  const bool asked = name == QLatin1String("--help") || name == QLatin1String("help");
  // Help that was asked for is the result and goes to standard output with kDone; the same text
  // after a mistake goes to standard error with kUsage.
  QTextStream& stream = asked ? console.out : console.err;
  if (!asked && !name.isEmpty()) stream << "wiku-db: unknown command '" << name << "'\n";
  stream << "usage: wiku-db COMMAND [options] [ARGUMENTS]\n\nCommands:\n";
  for (const auto& command : commands())
    stream << QStringLiteral("  %1 %2\n").arg(command->name(), -12).arg(command->summary());
  stream << "\n'wiku-db COMMAND --help' describes one command; 'wiku-db --version' shows the\n"
            "version.\n";
  if (asked) stream << '\n' << databaseRule(console);
  stream.flush();
  return asked ? kDone : kUsage;
}

}  // namespace dbtool
