/*
 * Builds a small fixed dialog that asks for a server's password in one of three languages and
 * hands the typed text back to its caller. The static entry point makes the window as a local
 * object and runs it modally; the constructor picks the texts, places the controls in twips and
 * ties the two buttons to accept and reject. Which of these ended the window decides whether a
 * text is returned at all.
 */
#include "windows/common/frmPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/fonts.h"
#include "platform/twips.h"
#include "platform/window_frame.h"
#include "windows/common/dialog_style.h"

namespace {

constexpr int kWidth = 4800;  // twips
constexpr int kHeight = 1900;

struct Texts {
  QString prompt, ok, cancel;
};

// Any language but "pt" and "es" gets English, so "uk" needs no case of its own. Each prompt must
// keep its %1, where the constructor puts the server's name.
Texts textsFor(const QString& language) {
  if (language == QLatin1String("pt"))
    return {QStringLiteral("Palavra-passe para %1:"), QStringLiteral("OK"),
            QStringLiteral("Cancelar")};
  if (language == QLatin1String("es"))
    return {QStringLiteral("Contraseña para %1:"), QStringLiteral("Aceptar"),
            QStringLiteral("Cancelar")};
  return {QStringLiteral("Password for %1:"), QStringLiteral("OK"), QStringLiteral("Cancel")};
}

}  // namespace

frmPassword::frmPassword(const QString& server, const QString& language, QWidget* parent)
    : QDialog(parent, dialogstyle::fixedDialogFlags()) {
  setObjectName(QStringLiteral("frmPassword"));
  setWindowTitle(QStringLiteral("  wiKu"));
  platform::setOuterGeometryTwips(this, 2000, 2000, kWidth, kHeight);
  dialogstyle::paintGrey(this);
  const Texts texts = textsFor(language);

  Label1 = new QLabel(texts.prompt.arg(server), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  platform::placeTwips(Label1, 200, 150, kWidth - 500, 450);
  Label1->setFont(platform::arial8());
  Label1->setWordWrap(true);

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  platform::placeTwips(Text1, 200, 650, kWidth - 500, 300);
  Text1->setFont(platform::arial8());
  Text1->setEchoMode(QLineEdit::Password);

  Command1 = new QPushButton(texts.ok, this);
  Command1->setObjectName(QStringLiteral("Command1"));
  platform::placeTwips(Command1, kWidth - 2500, 1100, 1000, 350);
  // Enter in the text box presses this button.
  Command1->setDefault(true);
  Command2 = new QPushButton(texts.cancel, this);
  Command2->setObjectName(QStringLiteral("Command2"));
  platform::placeTwips(Command2, kWidth - 1400, 1100, 1000, 350);
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
  Text1->setFocus();
}

std::optional<QString> frmPassword::ask(const QString& server, const QString& language) {
  frmPassword window(server, language);
  // Escape ends in reject too, so it counts as cancelling. OK with nothing typed still returns a
  // value, an empty string, which differs from nullopt.
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.Text1->text();
}
