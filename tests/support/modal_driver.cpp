/*
 * Answers modal windows in a widget test as they open, from a timer that polls every 10 ms on the
 * event loop. Then queues one answer per expected window, and the answers are consumed in that
 * order. A window is answered once per showing: lastDialog_ remembers it until it hides, and
 * HideWatch clears it on the hide. A window that opens with no answer left, or one that outlives
 * the deadline while answers wait, is reported as a failure and closed. ExpectAllAnswered waits
 * for the queue to drain. The free functions build common answers.
 */
#include "tests/support/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/application.h"

namespace testing_support {
namespace {
constexpr int kPollMs = 10;

// Forgets the answered dialog when it hides, so that its next showing is answered anew.
class HideWatch : public QObject {
public:
  // It holds a pointer to the driver's lastDialog_ and clears it only when the watched widget is
  // that very dialog.
  explicit HideWatch(QPointer<QWidget>* last) : last_(last) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched == last_->data()) *last_ = nullptr;
    // The event is never consumed, so the dialog still hides normally.
    return false;
  }

private:
  QPointer<QWidget>* last_;
};

void CloseUnexpected(QWidget* dialog) {
  // Rejecting lets a running exec() return; other widgets are simply closed.
  if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
  else dialog->close();
}
}  // namespace

ModalDriver::ModalDriver(int deadlineMs)
    : hideWatch_(new HideWatch(&lastDialog_)), deadlineMs_(deadlineMs), base_(QApplication::activeModalWidget()) {
  poll_.setInterval(kPollMs);
  QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
  poll_.start();
}

ModalDriver::~ModalDriver() { poll_.stop(); }

ModalDriver& ModalDriver::Then(Answer answer) {
  answers_.push_back(std::move(answer));
  // Each newly queued answer restarts the deadline count.
  waitedMs_ = 0;
  return *this;
}

void ModalDriver::Poll() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (dialog == base_) dialog = nullptr;
  // Only a visible window, different from the one last answered, is treated as new.
  if (dialog && dialog->isVisible() && dialog != lastDialog_) {
    lastDialog_ = dialog;
    dialog->installEventFilter(hideWatch_.get());
    waitedMs_ = 0;
    if (next_ < answers_.size()) {
      // Answers are taken strictly in the order Then queued them.
      Answer answer = answers_[next_++];
      ++answered_;
      answer(dialog);
    } else {
      ADD_FAILURE() << "an unexpected modal window opened: " << dialog->objectName().toStdString() << " \""
                    << dialog->windowTitle().toStdString() << "\"";
      failed_ = true;
      CloseUnexpected(dialog);
    }
    return;
  }
  // With no modal window up, the same widget counts as new when it next appears.
  if (!dialog) lastDialog_ = nullptr;
  if (next_ < answers_.size()) {
    waitedMs_ += kPollMs;
    // The deadline counts only while answers wait, and only an open window is closed. Example: a
    // 5000 ms deadline trips after 501 polls.
    if (waitedMs_ > deadlineMs_ && dialog) {
      ADD_FAILURE() << "a modal window stayed open past the deadline: " << dialog->objectName().toStdString();
      CloseUnexpected(dialog);
    }
  }
}

void ModalDriver::ExpectAllAnswered(const std::string& where) {
  // A window shown without a loop of its own (the taunt) is answered from the event loop, after the
  // action has returned.
  QTest::qWaitFor([this] { return next_ == answers_.size(); }, deadlineMs_);
  // where labels the call site in the failure message.
  EXPECT_EQ(next_, answers_.size()) << "expected modal windows did not open " << where;
}

ModalDriver::Answer ClickButton(const QString& objectName) {
  return [objectName](QWidget* dialog) {
    auto* button = dialog->findChild<QAbstractButton*>(objectName);
    // ASSERT_NE here only returns from the lambda, so a missing button fails the test without
    // clicking.
    ASSERT_NE(button, nullptr) << "no button " << objectName.toStdString();
    button->click();
  };
}

ModalDriver::Answer TypeAndClick(const QString& editName, const QString& text, const QString& buttonName) {
  return [=](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(editName);
    ASSERT_NE(edit, nullptr) << "no edit box " << editName.toStdString();
    edit->setText(text);
    ClickButton(buttonName)(dialog);
  };
}

ModalDriver::Answer AcceptMessage(QString* text) {
  return [text](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr) << "not a message box: " << dialog->objectName().toStdString();
    // text may be null when the caller does not need the message.
    if (text) *text = box->text();
    box->button(QMessageBox::Ok)->click();
  };
}

ModalDriver::Answer AcceptError(QString* text) {
  return [text](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr) << "not a message box: " << dialog->objectName().toStdString();
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // An error box must show the Critical icon and the program's title before it is accepted.
    EXPECT_EQ(box->windowTitle(), kit::ProgramTitle());
    AcceptMessage(text)(dialog);
  };
}

ModalDriver::Answer ChooseFile(const QString& path) {
  return [path](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr) << "not a file dialog: " << dialog->objectName().toStdString();
    // An empty path cancels the file dialog.
    if (path.isEmpty()) return files->reject();
    // selectFile() writes the name box only while the box has no focus; with the focus it only selects in
    // the list, which misses a file the dialog's folder reader has not reached yet, and nothing is chosen.
    if (QWidget* focused = files->focusWidget()) focused->clearFocus();
    files->selectFile(path);
    // A direct connection makes accept run immediately, inside this answer.
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);  // as the Open button does
  };
}

ModalDriver::Answer CancelDialog() {
  // It cancels the same way an unexpected window is closed: reject for a QDialog, otherwise close.
  return [](QWidget* dialog) { CloseUnexpected(dialog); };
}

}  // namespace testing_support
