#pragma once
// Answers the modal dialogs that an action opens. Armed before the click that opens them, it polls
// QApplication::activeModalWidget() until a deadline; a dialog that never comes fails the test, and a
// dialog nobody expected is closed and fails the test, so a wrong dialog never hangs the run.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class ModalDriver {
public:
  using Answer = std::function<void(QWidget* dialog)>;

  explicit ModalDriver(int deadlineMs = 5000);
  ~ModalDriver();

  // Queues the answer to the next modal dialog that opens; answers run in order, one per dialog.
  ModalDriver& Then(Answer answer);
  // Checks that every queued answer ran, waiting up to the deadline for those still to come; a test
  // calls it after the action.
  void ExpectAllAnswered(const std::string& where = {});
  int Answered() const { return answered_; }

private:
  void Poll();

  std::vector<Answer> answers_;
  std::size_t next_ = 0;
  int answered_ = 0;
  QPointer<QWidget> lastDialog_;  // the showing already answered, until it hides
  std::unique_ptr<QObject> hideWatch_;
  QTimer poll_;
  int deadlineMs_;
  int waitedMs_ = 0;
  bool failed_ = false;
  QPointer<QWidget> base_;  // modal already when armed: where the action starts, not a dialog to answer
};

// Common answers.
// Clicks the child button of that object name in the dialog.
ModalDriver::Answer ClickButton(const QString& objectName);
// Types the text into the dialog's line edit of that name and clicks the button of that name.
ModalDriver::Answer TypeAndClick(const QString& editName, const QString& text, const QString& buttonName);
// A message box: records its text and presses OK.
ModalDriver::Answer AcceptMessage(QString* text = nullptr);
// An error box: checks the error symbol and the program's title, records its text and presses OK.
ModalDriver::Answer AcceptError(QString* text = nullptr);
// A file dialog: chooses the path (as if typed) and accepts; an empty path cancels.
ModalDriver::Answer ChooseFile(const QString& path);
ModalDriver::Answer CancelDialog();

}  // namespace testing_support
