#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

// Watches for modal windows while it lives: each one that shows is named in `shown` and
// handed to the action, from inside its own modal loop. Without an action the window is
// closed at once, so a test that expects none cannot hang on one.
class ModalWatch {
 public:
  using Action = std::function<void(QWidget*)>;

  explicit ModalWatch(Action action = dismiss) : m_action(std::move(action)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == m_last) return;
      m_last = modal;
      shown << modal->objectName();
      m_action(modal);
    });
    m_timer.start(5);
  }

  static void dismiss(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->done(QDialog::Rejected);
  }

  QStringList shown;

 private:
  Action m_action;
  QTimer m_timer;
  QPointer<QWidget> m_last;
};
