#include "kit/controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kit {
namespace {

// Enter on a focused button presses that button, as on every desktop; Qt gives Enter only to default
// buttons, which would pass it on to the window's default button instead.
class PushButton : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (IsEnter(event)) {
      click();
      event->accept();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace

bool IsEnter(const QKeyEvent* event) {
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
  auto* button = new PushButton(caption, parent);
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
