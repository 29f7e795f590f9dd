#include "kit/controls.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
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

// A one-line box that cleans what is pasted or dropped into it (Qt keeps line breaks that arrive so):
// a name copied from a spreadsheet cell ends with one, and a line break splits an entry of a game file.
class EditBox : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
      // Ctrl+Shift+Insert pastes the selection on X11, as Qt's own box does.
      const bool selection = event->key() == Qt::Key_Insert &&
                             event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                             QGuiApplication::clipboard()->supportsSelection();
      Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    // The middle button pastes the selection on X11.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly() && rect().contains(event->position().toPoint())) {
      deselect();
      Paste(QClipboard::Selection);
      event->accept();
      return;
    }
    QLineEdit::mouseReleaseEvent(event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
      disconnect(paste, &QAction::triggered, this, nullptr);
      connect(paste, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
  }

  void dropEvent(QDropEvent* event) override {
    const QMimeData* dropped = event->mimeData();
    const QString text = dropped->hasText() ? dropped->text() : QString();
    const QString cleaned = OneLine(text);
    if (cleaned == text) return QLineEdit::dropEvent(event);
    QMimeData data;
    data.setText(cleaned);
    QDropEvent drop(event->position(), event->possibleActions(), &data, event->buttons(), event->modifiers(),
                    event->type());
    drop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
  }

private:
  void Paste(QClipboard::Mode mode) {
    const QString text = OneLine(QGuiApplication::clipboard()->text(mode));
    if (!text.isEmpty() || hasSelectedText()) insert(text);
  }
};

// Breaks of a line, tabs among them, in the forms a pasted text brings them.
bool IsLineBreak(QChar c) {
  switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString OneLine(const QString& pasted) {
  QString line;
  line.reserve(pasted.size());
  bool broken = false;
  for (QChar c : pasted) {
    if (IsLineBreak(c)) {
      broken = !line.isEmpty();
    } else if (c.category() != QChar::Other_Control) {
      if (broken) line += u' ';
      broken = false;
      line += c;
    }
  }
  return line;
}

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
  auto* edit = new EditBox(parent);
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
