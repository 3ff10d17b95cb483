/*
 * Asks questions on the controlling terminal, even when the standard streams are redirected. Each
 * of the two public functions opens a Terminal for a single question, and its destructor closes
 * the descriptor afterwards.
 */
#include "terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>

namespace dbtool {
namespace {

// The terminal itself rather than standard input, which may be a file or a pipe.
class Terminal {
 public:
  // O_NOCTTY keeps this open from giving the process a controlling terminal, and O_CLOEXEC keeps
  // the descriptor from programs started later.
  Terminal() : m_fd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~Terminal() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool isOpen() const { return m_fd >= 0; }

  void write(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    if (::write(m_fd, bytes.constData(), size_t(bytes.size())) < 0) return;
  }

  QString readLine(bool echo) {
    termios saved{};
    const bool hide = !echo && ::tcgetattr(m_fd, &saved) == 0;
    if (hide) {
      termios quiet = saved;
      quiet.c_lflag &= ~tcflag_t(ECHO);
      // With ECHO off, ECHONL still shows the newline, so that later output starts on a line of
      // its own.
      quiet.c_lflag |= ECHONL;
      ::tcsetattr(m_fd, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    char c = 0;
    while (::read(m_fd, &c, 1) == 1 && c != '\n') line.append(c);
    // The settings belong to the terminal and not to the process, so without this the user's shell
    // could be left without echo.
    if (hide) ::tcsetattr(m_fd, TCSAFLUSH, &saved);
    const QString text = QString::fromLocal8Bit(line);
    // Wipe the raw bytes of a secret before they are freed.
    line.fill('\0');
    return text;
  }

 private:
  int m_fd;
};

}  // namespace

std::optional<QString> askSecretOnTerminal(const QString& prompt) {
  Terminal terminal;
  if (!terminal.isOpen()) return std::nullopt;
  terminal.write(prompt);
  return terminal.readLine(false);
}

std::optional<bool> confirmOnTerminal(const QString& question) {
  Terminal terminal;
  if (!terminal.isOpen()) return std::nullopt;
  terminal.write(question + QStringLiteral(" [y/N] "));
  const QString answer = terminal.readLine(true).trimmed().toLower();
  // The answer was trimmed and put in lower case, so " YES " is accepted; an empty line or the end
  // of input counts as no.
  return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

}  // namespace dbtool
