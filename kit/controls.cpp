#include "kit/controls.h"

#include <QLineEdit>
#include <QPushButton>

namespace kit {

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setGeometry(place);
  return button;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QRect& place) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(place);
  return edit;
}

Label::Label(QWidget* parent, const QString& name, const QString& caption, QPoint place) : QLabel(parent) {
  setObjectName(name);
  setTextFormat(Qt::PlainText);  // names typed by players are shown as typed, never as markup
  move(place);
  SetCaption(caption);
}

void Label::SetCaption(const QString& caption) {
  setText(caption);
  adjustSize();
}

QFont MakeFont(const QString& family, int pixelHeight, bool bold, bool italic, bool underline) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  return font;
}

bool IsBlank(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 32) return false;
  return true;
}

}  // namespace kit
