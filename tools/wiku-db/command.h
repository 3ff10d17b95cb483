#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>

// The subcommands of wiku-db: each is a Command with its name, its help and its run, in a
// file of its own. Every command takes --db PATH, --book customers|suppliers and --help, those
// that work on books also --server URI, and each ends with kDone, kFailed (refused or failed,
// said on standard error) or kUsage.
namespace dbtool {

enum ExitCode : int { kDone = 0, kFailed = 1, kUsage = 2 };

// What a command needs from around it; the tests put their own answers in place of the
// terminal's.
struct Console {
  QTextStream& out;  // on a device: export writes its bytes to it directly
  QTextStream& err;
  // Asks on the terminal without echo; nullopt when there is no terminal.
  std::function<std::optional<QString>(const QString& prompt)> askSecret;
  // Asks a yes/no question on the terminal; nullopt when there is no terminal.
  std::function<std::optional<bool>(const QString& question)> confirm;
  // The program's folder: its wiKu.mdb, or the person's when installed, is used without --db
  // (platform/data_folder.h).
  QString programFolder;
  // WIKU_PASSWORD and WIKU_NEW_PASSWORD as the program found them at its start (nullopt:
  // not set), read once so that the environment need not keep them.
  std::optional<QString> password;
  std::optional<QString> newPassword;
};

// The database a run without --db works on.
QString defaultDatabase(const Console& console);

// The password variables of the environment, for a Console.
std::optional<QString> environmentValue(const char* name);

// One run of a command, its common options already read.
struct Invocation {
  QString database;                  // the file to work on
  QString server;                    // with --server: the server's address; the file is unused
  QString book;                      // the book's table prefix: "clientes" or "fornecedores"
  QStringList arguments;             // the positional arguments
  const QCommandLineParser& parser;  // the command's own options
  Console& console;

  // "wiku-db: TEXT" on standard error; returns kFailed.
  int fail(const QString& text) const;
  // Whether the database file exists; says so when it does not.
  bool databaseExists() const;
};

class Command {
 public:
  // SUMMARY is one line for the list of commands, DESCRIPTION the rest of the command's help.
  Command(QString name, QString summary, QString description, QString syntax, int minArguments,
          int maxArguments);
  virtual ~Command() = default;

  const QString& name() const { return m_name; }
  const QString& summary() const { return m_summary; }
  QString help(const Console& console) const;
  // Reads ARGUMENTS (those after the command's name), then executes.
  int run(const QStringList& arguments, Console& console) const;

 protected:
  virtual QList<QCommandLineOption> options() const { return {}; }
  // Whether the command works on a server's books; the others refuse --server.
  virtual bool worksOnServer() const { return false; }
  virtual int execute(Invocation& invocation) const = 0;

 private:
  QString m_name;
  QString m_summary;
  QString m_description;
  QString m_syntax;  // the positional part of the usage line, e.g. "[FILE]"
  int m_minArguments;
  int m_maxArguments;
};

// Every command, in the order the overall help lists them.
const QList<std::shared_ptr<Command>>& commands();

// ARGUMENTS without the program's name: the command's name, then its arguments.
int dispatch(const QStringList& arguments, Console& console);

}  // namespace dbtool
