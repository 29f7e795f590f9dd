/*
 * Gives Panel a caption painted in paintEvent, a click raised by a left-button press and release
 * inside it, and an accessibility interface. The interface factory is installed when the first
 * Panel is built. Screen readers then take the caption as the panel's name, and while a handler is
 * set they see a pressable button whose press goes through Click like a mouse click.
 */
#include "kit/panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include "kit/guard.h"

namespace kit {
namespace {

// The caption is painted, not held by a Qt control, so screen readers learn it only from here.
class AccessiblePanel : public QAccessibleWidget {
public:
  explicit AccessiblePanel(Panel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

  QAccessible::Role role() const override { return panel()->Clickable() ? QAccessible::Button : QAccessible::Pane; }

  QString text(QAccessible::Text t) const override {
    // An accessible name set on the widget explicitly takes precedence over the caption.
    if (t == QAccessible::Name && panel()->accessibleName().isEmpty()) return panel()->Caption();
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // The press action is listed only while the panel is clickable and enabled, the same test
    // doAction applies.
    if (panel()->Clickable() && panel()->isEnabled()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    if (action == pressAction() && panel()->Clickable() && panel()->isEnabled()) {
      panel()->Click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

private:
  Panel* panel() const { return static_cast<Panel*>(object()); }
};

QAccessibleInterface* PanelAccessibility(const QString& className, QObject* object) {
  // Matches Panel's own class name only; for any other object, Qt is left to its other factories.
  if (className == QLatin1String(Panel::staticMetaObject.className()) && object->isWidgetType())
    return new AccessiblePanel(static_cast<Panel*>(object));
  return nullptr;
}

}  // namespace

Panel::Panel(QWidget* parent, const QString& name) : QFrame(parent) {
  // A function-local static runs its initializer once, so the factory is installed a single time
  // however many panels are made.
  static const bool accessible = (QAccessible::installFactory(&PanelAccessibility), true);
  Q_UNUSED(accessible);
  setObjectName(name);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

void Panel::SetCaption(const QString& caption) {
  // An unchanged caption causes no repaint and no name-change event.
  if (caption_ == caption) return;
  caption_ = caption;
  update();
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void Panel::OnClick(std::function<void(Panel*)> handler) { onClick_ = std::move(handler); }

void Panel::Click() {
  if (onClick_) Guard([this] { onClick_(this); });
}

void Panel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (caption_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

void Panel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QFrame::mousePressEvent(event);
}

void Panel::mouseReleaseEvent(QMouseEvent* event) {
  // A press inside followed by a release after dragging outside gives no click, and neither does a
  // right-button release.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QFrame::mouseReleaseEvent(event);
  if (click) Click();
}

}  // namespace kit
