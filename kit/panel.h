#pragma once
// A panel: the default raised edge on the button-face colour, an optional caption centred on it, and
// a click event (mouse pressed and released over it). Assistive technology reads its caption as its
// name, and a panel with a click handler as a button that it can press.
#include <QFrame>
#include <functional>

namespace kit {

class Panel : public QFrame {
  Q_OBJECT
public:
  Panel(QWidget* parent, const QString& name);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // Runs under the handler guard with the panel as sender.
  void OnClick(std::function<void(Panel* sender)> handler);
  bool Clickable() const { return bool(onClick_); }
  // What a mouse click does; also the press action of assistive technology.
  void Click();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QString caption_;
  bool pressed_ = false;
  std::function<void(Panel*)> onClick_;
};

// A control's visibility as its own setting, whether or not its window is on screen.
inline bool Visible(const QWidget* control) { return !control->isHidden(); }

}  // namespace kit
