/*
 * Checks an installation of the programs from outside: its files, desktop metadata, version, first
 * start, data folder, manual pages and shell completion. initTestCase() settles the prefix and a
 * fresh home folder, on which the later tests depend. The tests start programs through run(),
 * which turns an exit, crash or timeout into a Run, and they judge its code and text.
 * environment() builds their settings from nothing, so the caller's own home and XDG folders have
 * no part in the results.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/folder_snapshot.h"

namespace {

const QString kDesktopId = QStringLiteral(WIKU_DESKTOP_ID);

// The result of one program run. The code starts at -1, so a run that never came to a normal end
// cannot pass for a success.
struct Run {
  int code = -1;
  QString out;
  QString err;
};

// Runs PROGRAM with the environment given over a clean one: no display, no password, a home
// of the test's own.
Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment, int timeoutMs = 60000) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  Run result;
  // The wait fails with the code still -1, so a caller comparing with 0 fails too. The second
  // wait, after the kill, lets the process end before its QProcess is destroyed.
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    result.err = QStringLiteral("%1 did not end in time").arg(program);
    return result;
  }
  // An exit code means something only after a normal exit; a crash is given as -1.
  result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

// Neither its group nor others may do anything with PATH.
}  // namespace

// Qt Test calls initTestCase() once before the other slots, and calls a test once for each row
// that the slot of the same name ending in _data adds. The prefix and the home are shared by the
// tests, so what one writes there the later ones see.
class TestInstall : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void layout_data();
  void layout();
  void desktopFilesValid_data();
  void desktopFilesValid();
  void oneVersion();
  void firstStartMakesPersonFolder();
  void toolUsesPersonFolder_data();
  void toolUsesPersonFolder();
  void manPages_data();
  void manPages();
  void completion_data();
  void completion();

 private:
  QString installed(const QString& path) const { return m_prefix + QLatin1Char('/') + path; }
  QProcessEnvironment environment() const;

  // Holds the home and, unless a prefix was given, the installation too; it is removed with the
  // test object.
  QTemporaryDir m_dir;
  QString m_prefix;  // the installation's PREFIX: bin/, share/ ...
  QString m_home;
};

void TestInstall::initTestCase() {
  QVERIFY(m_dir.isValid());
  m_home = m_dir.filePath("home");
  QVERIFY(QDir().mkpath(m_home));
  // scripts/package names the unpacked package; else this build is installed here.
  m_prefix = qEnvironmentVariable("WIKU_INSTALLED_PREFIX");
  // A prefix given from outside is tested as it is; only without one does the build get installed,
  // under the temporary folder. The install step takes the system's environment, as the clean one
  // points into the very prefix still to be filled.
  if (m_prefix.isEmpty()) {
    m_prefix = m_dir.filePath("root/usr");
    const Run install =
        run(QStringLiteral(WIKU_CMAKE), {"--install", WIKU_BUILD_DIR, "--prefix", m_prefix},
            QProcessEnvironment::systemEnvironment());
    QVERIFY2(install.code == 0, qPrintable(install.out + install.err));
  }
}

// Starts from an empty environment, not a copy of this process's. XDG_DATA_HOME is therefore unset
// unless a test adds it, and the data folder falls under HOME. The installed bin comes first in
// PATH, so that a plain "wiku" in a script means the installed one. The locale keeps output in
// UTF-8, as run() decodes it.
QProcessEnvironment TestInstall::environment() const {
  QProcessEnvironment environment;
  environment.insert("PATH", installed("bin") + ":/usr/bin:/bin");
  environment.insert("HOME", m_home);
  environment.insert("LC_ALL", "C.UTF-8");
  environment.insert("WIKU_PASSWORD", "");
  return environment;
}

void TestInstall::layout_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("program");
  QTest::newRow("wiku") << "bin/wiku" << true;
  QTest::newRow("wiku-db") << "bin/wiku-db" << true;
  for (const char* help : {"help-pt.txt", "help-uk.txt", "help-es.txt"})
    QTest::newRow(help) << QStringLiteral("share/wiku/") + help << false;
  QTest::newRow("installation settings") << "share/wiku/wiKu.ini" << false;
  QTest::newRow("desktop entry") << "share/applications/" + kDesktopId + ".desktop" << false;
  QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/" + kDesktopId + ".svg" << false;
  QTest::newRow("metainfo") << "share/metainfo/" + kDesktopId + ".metainfo.xml" << false;
  QTest::newRow("wiku(1)") << "share/man/man1/wiku.1.gz" << false;
  QTest::newRow("wiku-db(1)") << "share/man/man1/wiku-db.1.gz" << false;
  QTest::newRow("completion") << "share/bash-completion/completions/wiku-db" << false;
  QTest::newRow("copyright") << "share/doc/wiku/copyright" << false;
  QTest::newRow("changelog") << "share/doc/wiku/changelog.gz" << false;
}

void TestInstall::layout() {
  QFETCH(QString, path);
  QFETCH(bool, program);
  const QFileInfo file(installed(path));
  QVERIFY2(file.isFile(), qPrintable(file.filePath()));
  // Compared both ways: a program must be executable, and a data file must not be.
  QCOMPARE(file.isExecutable(), program);
}

void TestInstall::desktopFilesValid_data() {
  QTest::addColumn<QString>("validator");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("file");
  QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{}
                                 << "share/applications/" + kDesktopId + ".desktop";
  QTest::newRow("metainfo") << "appstreamcli" << QStringList{"validate", "--no-net"}
                            << "share/metainfo/" + kDesktopId + ".metainfo.xml";
}

void TestInstall::desktopFilesValid() {
  QFETCH(QString, validator);
  QFETCH(QStringList, arguments);
  QFETCH(QString, file);
  const QString program = QStandardPaths::findExecutable(validator);
  // A missing validator fails the test instead of skipping it, so the files cannot go unchecked
  // unnoticed.
  QVERIFY2(!program.isEmpty(), qPrintable(validator + " is not installed (scripts/setup)"));
  const Run check = run(program, arguments << installed(file), environment());
  QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
}

void TestInstall::oneVersion() {
  const Run version = run(installed("bin/wiku-db"), {"--version"}, environment());
  QCOMPARE(version.code, 0);
  QCOMPARE(version.out, QStringLiteral("wiku-db " WIKU_VERSION "\n"));
  QFile metainfo(installed("share/metainfo/" + kDesktopId + ".metainfo.xml"));
  QVERIFY(metainfo.open(QIODevice::ReadOnly));
  // The closing quote belongs to the text sought: a version 1.2 is not satisfied by a release
  // 1.20.
  QVERIFY(metainfo.readAll().contains("<release version=\"" WIKU_VERSION "\""));
}

// The installed wiku, started for the first time on a display of its own, makes the person's
// data folder with a fresh database and asks for the language; nothing is written into the
// installation.
void TestInstall::firstStartMakesPersonFolder() {
  for (const char* tool : {"xvfb-run", "xwininfo"}) {
    QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
             qPrintable(QStringLiteral("%1 is not installed (scripts/setup)").arg(tool)));
  }
  // Taken before anything is started here, to be compared at the end after both wiku and wiku-db
  // have run.
  const QStringList installationBefore = testsupport::folderSnapshot(m_prefix);
  QProcessEnvironment env = environment();
  // The window must be on the X display that xwininfo lists.
  env.insert("QT_QPA_PLATFORM", "xcb");
  // The windows on the display once the chooser's caption appears (or after ten seconds).
  const QString script = QStringLiteral(
      "wiku & pid=$!\n"
      "for i in $(seq 50); do\n"
      "  xwininfo -root -tree | grep -q '\"  wiKu\"' && break\n"
      "  sleep 0.2\n"
      "done\n"
      "xwininfo -root -tree\n"
      "kill $pid; wait $pid\n");
  // The option -a picks a free display number. The script ends wiku and waits for it, so the files
  // examined below are no longer being written. The exit code is not judged, since wiku was
  // killed; the last window list is, and it is printed even when the caption never came.
  const Run start = run("xvfb-run", {"-a", "-s", "-screen 0 1024x768x24", "sh", "-c", script}, env);
  QVERIFY2(start.out.contains("\"  wiKu\""), qPrintable(start.out + start.err));

  const QDir data(m_home + "/.local/share/wiKu");
  QVERIFY2(data.exists(), qPrintable(start.err));
  QVERIFY(testsupport::ownerAlone(data.path()));
  for (const char* file : {"wiKu.mdb", "output.txt", "wiKu.ini"})
    QVERIFY2(QFileInfo(data.filePath(file)).isFile(), file);
  QVERIFY(testsupport::ownerAlone(data.filePath("wiKu.ini")));
  // No database is named, so the tool has to find by itself the one wiku has just made under the
  // same home.
  const Run check = run(installed("bin/wiku-db"), {"check"}, environment());
  QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
  QVERIFY(check.out.contains("The database is sound."));
  QCOMPARE(testsupport::folderSnapshot(m_prefix), installationBefore);
}

void TestInstall::toolUsesPersonFolder_data() {
  QTest::addColumn<QString>("xdgDataHome");  // relative to the test's folder; null: unset
  QTest::addColumn<QString>("database");     // the same
  QTest::newRow("XDG_DATA_HOME unset") << QString() << "home/.local/share/wiKu/wiKu.mdb";
  QTest::newRow("XDG_DATA_HOME set") << "xdg"
                                     << "xdg/wiKu/wiKu.mdb";
}

void TestInstall::toolUsesPersonFolder() {
  QFETCH(QString, xdgDataHome);
  QFETCH(QString, database);
  QProcessEnvironment env = environment();
  // Null and empty differ here: only a null value leaves the variable unset. With "xdg" it becomes
  // the folder xdg inside the test's own, and the database expected is xdg/wiKu/wiKu.mdb there.
  if (!xdgDataHome.isNull()) env.insert("XDG_DATA_HOME", m_dir.filePath(xdgDataHome));
  for (const QStringList& help : {QStringList{"--help"}, QStringList{"check", "--help"}}) {
    const Run tool = run(installed("bin/wiku-db"), help, env);
    QCOMPARE(tool.code, 0);
    // The line end is part of the comparison, so a longer path that merely begins the same does
    // not pass.
    QVERIFY2(tool.out.contains("This run would use: " + m_dir.filePath(database) + "\n"),
             qPrintable(tool.out));
  }
}

void TestInstall::manPages_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QStringList>("says");
  QTest::newRow("wiku") << "wiku"
                        << QStringList{"wiku - address book of customers and suppliers",
                                       "Ctrl+Insert", "~/.local/share/wiKu/wiKu.mdb",
                                       "wiKu " WIKU_VERSION};
  QTest::newRow("wiku-db") << "wiku-db"
                           << QStringList{"wiku-db - check, back up", "wiku-db export",
                                          "--format FORMAT", "$XDG_DATA_HOME/wiKu"};
}

void TestInstall::manPages() {
  QFETCH(QString, page);
  QFETCH(QStringList, says);
  QProcessEnvironment env = environment();
  // A fixed width keeps the line breaks the same everywhere; a phrase broken over two lines would
  // not be found below.
  env.insert("MANWIDTH", "100");
  env.insert("MAN_DISABLE_SECCOMP", "1");  // containers may refuse man's sandbox
  const QString file = installed("share/man/man1/" + page + ".1.gz");
  // The page is read from the file itself with -l, not looked up in the manual path, and cat takes
  // the place of a pager that would wait for keys.
  const Run man = run("man", {"--warnings", "-P", "cat", "-l", file}, env);
  QCOMPARE(man.code, 0);
  QVERIFY2(man.err.isEmpty(), qPrintable(man.err));  // no roff warnings
  for (const QString& text : says) QVERIFY2(man.out.contains(text), qPrintable(text));
  // That line of the tool's help depends on who runs it, so it must not be fixed in a page.
  QVERIFY(!man.out.contains("This run would use"));
}

void TestInstall::completion_data() {
  QTest::addColumn<QStringList>("words");  // the last one is being completed
  QTest::addColumn<QStringList>("offered");
  QTest::newRow("command") << QStringList{"wiku-db", "ex"} << QStringList{"export"};
  QTest::newRow("option") << QStringList{"wiku-db", "export", "--fo"} << QStringList{"--format"};
  QTest::newRow("format") << QStringList{"wiku-db", "export", "--format", "vc"}
                          << QStringList{"vcard", "vcard3"};
  QTest::newRow("book") << QStringList{"wiku-db", "check", "--book", ""}
                        << QStringList{"customers", "suppliers"};
}

// Plays the part of the shell's completion: fills the variables bash would set, calls the function
// and prints its answers one to a line.
void TestInstall::completion() {
  QFETCH(QStringList, words);
  QFETCH(QStringList, offered);
  QStringList quoted;
  // The quotes keep an empty last word as an element of the array; bare, it would vanish and the
  // index would point past the end.
  for (const QString& word : words) quoted << "'" + word + "'";
  // COMP_CWORD counts from 0: for the words wiku-db and ex it is 1, the word being completed. The
  // "bash" after the script becomes $0, which makes the completion file $1.
  const QString script = QStringLiteral(
                             "source \"$1\"\n"
                             "COMP_WORDS=(%1); COMP_CWORD=%2\n"
                             "_wiku_db\n"
                             "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                             .arg(quoted.join(' '))
                             .arg(words.size() - 1);
  const Run bash =
      run("bash", {"-c", script, "bash", installed("share/bash-completion/completions/wiku-db")},
          environment());
  QCOMPARE(bash.code, 0);
  // With no answers printf still prints one empty line, which is skipped here. The answers are
  // sorted, so the expected lists must be written in sorted order.
  QStringList answer = bash.out.split('\n', Qt::SkipEmptyParts);
  answer.sort();
  QCOMPARE(answer, offered);
}

// The test itself needs no display; wiku gets one from xvfb-run.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
