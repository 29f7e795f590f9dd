#pragma once
// Aligns controls inside their parent the way the windows lay themselves out: controls aligned to the
// right edge stand there one after another, a control aligned to the client area fills what is left,
// hidden controls take no room and are not moved, unaligned controls keep their place.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kit {

enum class Align { None, Right, Client };

class Aligner : public QObject {
  Q_OBJECT
public:
  explicit Aligner(QWidget* area);

  void SetAlign(QWidget* control, Align align);
  // Where the control stands once shown, beside the controls shown now: for a client-aligned control
  // the area the layout gives it, hidden or not; else its own geometry.
  QRect PlaceOf(const QWidget* control) const;
  // Lays the aligned controls out again; runs by itself when the area resizes or a control is shown
  // or hidden.
  void Realign();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Entry {
    QPointer<QWidget> control;
    Align align;
  };
  // The area left to the client-aligned controls, after the shown right-aligned ones.
  QRect FreeArea() const;
  QWidget* area_;
  QList<Entry> entries_;
  bool realigning_ = false;
};

}  // namespace kit
