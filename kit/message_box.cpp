/*
 * Builds every box on QMessageBox with plain-text content under the program title. ShowMessage,
 * ShowError and AskYesNo block in exec until answered. OpenMessage shows a self-deleting box and
 * returns at once, running its callback when the box closes.
 */
#include "kit/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "kit/application.h"
#include "kit/guard.h"

namespace kit {
namespace {

void Show(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, ProgramTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
  // The text is shown as given and is never taken as rich text.
  box.setTextFormat(Qt::PlainText);
  box.setObjectName(icon == QMessageBox::Critical ? QStringLiteral("ErrorBox") : QStringLiteral("MessageBox"));
  box.exec();
}

}  // namespace

bool AskYesNo(const QString& text) {
  QMessageBox box(QMessageBox::Question, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setObjectName(QStringLiteral("QuestionBox"));
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Áno"));
  box.button(QMessageBox::Yes)->setObjectName(QStringLiteral("Yes"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
  box.button(QMessageBox::No)->setObjectName(QStringLiteral("No"));
  box.setDefaultButton(QMessageBox::Yes);
  // Escape and the close box both answer No.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void ShowMessage(const QString& text) { Show(QMessageBox::NoIcon, text); }

void OpenMessage(QWidget* owner, const QString& text, std::function<void()> then) {
  QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : owner;
  auto* box = new QMessageBox(QMessageBox::NoIcon, ProgramTitle(), text, QMessageBox::Ok, over);
  box->setTextFormat(Qt::PlainText);
  box->setObjectName(QStringLiteral("MessageBox"));
  // The box frees itself once closed, since nothing else keeps it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  // QDialog::open() would make it window-modal: the other windows of the program would take input.
  box->setWindowModality(Qt::ApplicationModal);
  // With the box as context, this connection is dropped when the box is deleted; the callback runs
  // once, after the box closes.
  QObject::connect(box, &QDialog::finished, box, [then = std::move(then)] { Guard(then); });
  box->show();
}
void ShowError(const QString& text) { Show(QMessageBox::Critical, text); }

}  // namespace kit
