#pragma once
// A modal window with a fixed frame: centred on the screen when first shown and where it was left
// afterwards; modal result 1 (OK) or 2 (Cancel, also for the close box); an optional default button
// (Enter) and cancel button (Escape). Without them neither key closes it.
#include <QDialog>

class QAbstractButton;
class QPushButton;

namespace kit {

constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;

class Dialog : public QDialog {
  Q_OBJECT
public:
  Dialog(const QString& name, const QString& caption, int clientWidth, int clientHeight);

  // Shows the window modally and returns its modal result.
  int ShowModal();
  // A click on the button closes the window with that result.
  void SetModalResult(QAbstractButton* button, int result);
  void SetDefaultButton(QPushButton* button);
  void SetCancelButton(QPushButton* button);

protected:
  // Runs under the handler guard each time the window is shown.
  virtual void FormShow() {}
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QPushButton* defaultButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  bool placed_ = false;
};

}  // namespace kit
