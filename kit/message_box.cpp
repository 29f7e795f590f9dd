#include "kit/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "kit/application.h"

namespace kit {
namespace {

void Show(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, ProgramTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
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
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void ShowMessage(const QString& text) { Show(QMessageBox::NoIcon, text); }
void ShowError(const QString& text) { Show(QMessageBox::Critical, text); }

}  // namespace kit
