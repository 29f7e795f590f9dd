#pragma once
// Makers for the plain controls of the windows: each gets its name as its object name and its place in
// pixels at 96 dots per inch (Qt scales them on other screens).
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace kit {

// A push button that is pressed by Enter, the keypad's Enter and Space while it has the focus; it never
// becomes a window's default button by taking the focus.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place);
// A one-line edit box that never holds a control character: a pasted or dropped text comes in as
// OneLine of it, while blanks typed by the user stay as typed.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QRect& place);
// The text as one line: each run of line breaks and tabs within it becomes one space, those at its two
// ends go, and every other control character is dropped.
QString OneLine(const QString& pasted);

// A label that sizes itself to its caption, as the windows' labels do.
class Label : public QLabel {
  Q_OBJECT
public:
  Label(QWidget* parent, const QString& name, const QString& caption, QPoint place);
  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);
};

// A font by the name the windows use, its character height in pixels.
QFont MakeFont(const QString& family, int pixelHeight, bool bold = false, bool italic = false,
               bool underline = false);

// Enter or the keypad's Enter, alone or with Shift.
bool IsEnter(const QKeyEvent* event);

// True when the text holds nothing but blank characters (codes 0 to 32); a non-breaking space is not
// blank.
bool IsBlank(const QString& text);

}  // namespace kit
