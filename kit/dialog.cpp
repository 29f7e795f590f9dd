/*
 * Wraps QDialog as a fixed-size top-level window whose modal run always ends with ResultOk or
 * ResultCancel. Buttons registered through SetModalResult end the run with their own result, and
 * SetDefaultButton and SetCancelButton give Enter and Escape the buttons that keyPressEvent
 * clicks. FormShow is called under Guard after every show.
 */
#include "kit/dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "kit/guard.h"

namespace kit {

Dialog::Dialog(const QString& name, const QString& caption, int clientWidth, int clientHeight)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(name);
  setWindowTitle(caption);
  setFixedSize(clientWidth, clientHeight);
  // Closing this window never counts toward quitting the application when it is the last one open.
  setAttribute(Qt::WA_QuitOnClose, false);
}

int Dialog::ShowModal() {
  if (!placed_) {
    // Centred on the screen the first time; later showings keep the place the user left it at.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - rect().center());
    placed_ = true;
  }
  const int result = exec();
  // Any other result, such as 0 from the close box's reject, comes back as ResultCancel (2).
  return result == ResultOk ? ResultOk : ResultCancel;
}

void Dialog::SetModalResult(QAbstractButton* button, int result) {
  connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
}

void Dialog::SetDefaultButton(QPushButton* button) {
  defaultButton_ = button;
  button->setDefault(true);
}

void Dialog::SetCancelButton(QPushButton* button) { cancelButton_ = button; }

void Dialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guard([this] { FormShow(); });
}

void Dialog::keyPressEvent(QKeyEvent* event) {
  // With Ctrl, Alt or Meta held, the key goes to QDialog's own handling.
  if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return QDialog::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
      if (defaultButton_ && defaultButton_->isVisible() && defaultButton_->isEnabled()) defaultButton_->click();
      // The key is accepted even without a usable button, so QDialog's own Enter and Escape
      // handling never runs.
      event->accept();
      return;
    case Qt::Key_Escape:
      if (cancelButton_ && cancelButton_->isVisible() && cancelButton_->isEnabled()) cancelButton_->click();
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace kit
