/*
 * Builds the about dialog: a framed panel holding the program's icon, the product name and
 * version, and the author's contact lines, with an OK button below. Every control sits at a fixed
 * pixel position. The dialog filters events for the panel, the mobile number and both links. The
 * filter turns mouse moves into cursor changes, and a left press and release on the same link into
 * opening mail or a browser; pressed_ carries the link from the press to the release.
 */
#include "about/OPrograme_Form.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "about/contacts.h"
#include "about/program_icon.h"
#include "kit/controls.h"
#include "kit/cursor.h"
#include "kit/guard.h"
#include "kit/panel.h"
#include "kit/picture_box.h"
#include "kit/shell.h"

TOPrograme* OPrograme = nullptr;

namespace {

QFont TimesItalic(int pixelHeight, bool underline = false) {
  return kit::MakeFont(QStringLiteral("Times New Roman"), pixelHeight, false, true, underline);
}

// Field names are 11 pixels high, values 13, and links 13 and underlined, all in Times New Roman.
QFont FieldNameFont() { return TimesItalic(11); }
QFont ValueFont() { return TimesItalic(13); }
QFont LinkFont() { return TimesItalic(13, true); }

kit::Label* MakeFieldName(QWidget* parent, const QString& name, const QString& caption, QPoint place) {
  auto* label = new kit::Label(parent, name, caption, place);
  label->setFont(FieldNameFont());
  // Sized after the font is set, so the label fits its 11-pixel text rather than the default font.
  label->adjustSize();
  return label;
}

// A static text: as wide as its text and four pixels taller (19 for the 13-pixel font), the text at its
// top, so that the lowest three overlap as in the window's design while their texts stay clear.
QLabel* MakeStaticText(QWidget* parent, const QString& name, const char* utf8, QPoint place, const QFont& font) {
  auto* text = new QLabel(QString::fromUtf8(utf8), parent);
  text->setObjectName(name);
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setFont(font);
  text->setGeometry(QRect(place, QSize(text->sizeHint().width(), QFontMetrics(font).height() + 4)));
  return text;
}

QLabel* MakeTitle(QWidget* parent, const QString& name, const QString& caption, const QRect& place,
                  int pixelHeight) {
  auto* title = new QLabel(caption, parent);
  title->setObjectName(name);
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title->setFont(kit::MakeFont(QStringLiteral("Bookman Old Style"), pixelHeight, true));
  title->setGeometry(place);
  return title;
}

}  // namespace

TOPrograme::TOPrograme() : kit::Dialog(QStringLiteral("OPrograme"), QStringLiteral("O programe"), 241, 253) {
  Panel1 = new kit::Panel(this, QStringLiteral("Panel1"));
  // At x 8 and 225 wide the panel ends at 233, leaving 8 pixels to its right within the dialog's
  // 241.
  Panel1->setGeometry(8, 8, 225, 201);
  // A lowered outer line and a raised inner line.
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);
  Panel1->setBackgroundRole(QPalette::Window);

  ProgramIcon = new kit::PictureBox(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(8, 8, 65, 57);
  ProgramIcon->SetPicture(ProgramIconPicture());

  ProductName = MakeTitle(Panel1, QStringLiteral("ProductName"), QStringLiteral("Portrix"), QRect(80, 16, 137, 24), 21);
  Version = MakeTitle(Panel1, QStringLiteral("Version"), QStringLiteral("verzia 2,1"), QRect(80, 40, 129, 18), 15);

  // Created top to bottom, so that where the lowest static texts overlap the lower one lies on top.
  Label1 = MakeFieldName(Panel1, QStringLiteral("Label1"), QStringLiteral("Autor:"), {8, 80});
  AutorText = MakeStaticText(Panel1, QStringLiteral("AutorText"), kContactAuthor, {64, 80}, ValueFont());
  StaticText2 = MakeStaticText(Panel1, QStringLiteral("StaticText2"), kContactAddress1, {64, 96}, ValueFont());
  StaticText3 = MakeStaticText(Panel1, QStringLiteral("StaticText3"), kContactAddress2, {64, 112}, ValueFont());
  Label6 = MakeFieldName(Panel1, QStringLiteral("Label6"), QStringLiteral("Telefón:"), {8, 130});
  StaticText6 = MakeStaticText(Panel1, QStringLiteral("StaticText6"), kContactPhone, {64, 130}, ValueFont());
  Label2 = MakeFieldName(Panel1, QStringLiteral("Label2"), QStringLiteral("Mobil:"), {8, 148});
  StaticText4 = MakeStaticText(Panel1, QStringLiteral("StaticText4"), kContactMobile, {64, 148}, ValueFont());
  Label3 = MakeFieldName(Panel1, QStringLiteral("Label3"), QStringLiteral("E-Mail:"), {8, 162});
  StaticText5 = MakeStaticText(Panel1, QStringLiteral("StaticText5"), kContactEmail, {64, 161}, LinkFont());
  Label7 = MakeFieldName(Panel1, QStringLiteral("Label7"), QStringLiteral("Internet:"), {8, 178});
  StaticText7 = MakeStaticText(Panel1, QStringLiteral("StaticText7"), kContactWeb, {64, 177}, LinkFont());
  for (QLabel* link : {StaticText5, StaticText7}) {
    QPalette palette = link->palette();
    // QLabel draws its text in the WindowText role, so this colours the e-mail and web address
    // blue.
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    link->setPalette(palette);
  }

  // Only the bare panel, the mobile number and the links see mouse moves; a move over any other control
  // of the panel must not reach the panel's handler either.
  for (QWidget* child : Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->setAttribute(Qt::WA_NoMousePropagation);
  // Mouse tracking makes moves arrive with no button held, and each goes through eventFilter
  // before the widget sees it.
  for (QWidget* tracked : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(StaticText4),
                           static_cast<QWidget*>(StaticText5), static_cast<QWidget*>(StaticText7)}) {
    tracked->setMouseTracking(true);
    tracked->installEventFilter(this);
  }

  // At x 80 and 82 wide the button's middle is 121, centred in the 241-pixel width.
  OKButton = kit::MakeButton(this, QStringLiteral("OKButton"), QStringLiteral("OK"), QRect(80, 220, 82, 25));
  SetModalResult(OKButton, kit::ResultOk);
  SetDefaultButton(OKButton);
}

void TOPrograme::StaticText5Click() {
  // The label's text is used as the address itself, so it must hold a bare address; the subject is
  // appended as a query.
  kit::CurrentShell().OpenMail(QStringLiteral("mailto:") + StaticText5->text() + QStringLiteral("?subject=Hra Portrix"));
}

void TOPrograme::StaticText7Click() { kit::CurrentShell().StartBrowser(StaticText7->text()); }

// Called for moves over either link, not only the e-mail one.
void TOPrograme::StaticText5MouseMove() { kit::SetScreenCursor(kit::ScreenCursor::HandPoint); }

void TOPrograme::Panel1MouseMove() { kit::SetScreenCursor(kit::ScreenCursor::Default); }

bool TOPrograme::eventFilter(QObject* watched, QEvent* event) {
  // Only the e-mail and web labels count as links; the panel and the mobile number do not.
  const bool link = watched == StaticText5 || watched == StaticText7;
  switch (event->type()) {
    case QEvent::MouseMove:
      // A move over the mobile number takes the else branch as the bare panel does, so it restores
      // the default cursor, while a move over a link shows the hand.
      if (link) kit::Guard([this] { StaticText5MouseMove(); });
      else kit::Guard([this] { Panel1MouseMove(); });
      break;
    case QEvent::MouseButtonPress:
      // Only a left press on a link is remembered; any other press leaves pressed_ as it was.
      if (link && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) pressed_ = watched;
      break;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // A click is a press and a release of the left button over the same link.
      const bool click = link && pressed_ == watched && mouse->button() == Qt::LeftButton &&
                         static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
      // Every left release clears pressed_, even one not over a link, so a later release needs a
      // fresh press to click.
      if (mouse->button() == Qt::LeftButton) pressed_ = nullptr;
      if (click && watched == StaticText5) kit::Guard([this] { StaticText5Click(); });
      if (click && watched == StaticText7) kit::Guard([this] { StaticText7Click(); });
      break;
    }
    default:
      break;
  }
  // The filter's own handling never stops an event; whether it goes on is left to kit::Dialog's
  // eventFilter.
  return kit::Dialog::eventFilter(watched, event);
}
