#include "kit/message_box.h"

#include <QApplication>
#include <QMessageBox>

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

void ShowMessage(const QString& text) { Show(QMessageBox::NoIcon, text); }
void ShowError(const QString& text) { Show(QMessageBox::Critical, text); }

}  // namespace kit
