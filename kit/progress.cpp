/*
 * Turns the file routines' progress reports into a modal dialog that appears only when the whole
 * is above the threshold, and turns a press of its cancel button into a thrown Cancelled.
 */
#include "kit/progress.h"

#include <QApplication>
#include <QProgressDialog>

#include "kit/application.h"

namespace kit {

namespace {
// The dialog's range: progress is shown in thousandths of the whole.
constexpr int kSteps = 1000;
}

ProgressWindow::ProgressWindow(const QString& text, std::uint64_t showAbove) : text_(text), showAbove_(showAbove) {}

ProgressWindow::~ProgressWindow() { delete dialog_; }

CopyProgress ProgressWindow::Callback() {
  return [this](std::uint64_t done, std::uint64_t total) { Update(done, total); };
}

void ProgressWindow::Update(std::uint64_t done, std::uint64_t total) {
  // A whole at or under the threshold never makes the dialog; with the default, a total of exactly
  // 20'000'000 bytes shows nothing.
  if (total <= showAbove_) return;
  if (!dialog_) {
    dialog_ = new QProgressDialog(text_, QStringLiteral("Zrušiť"), 0, kSteps, QApplication::activeWindow());
    dialog_->setObjectName(QStringLiteral("Progress"));
    dialog_->setWindowTitle(ProgramTitle());
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    // Neither closed nor reset when the value reaches the end; the dialog stays until the
    // destructor deletes it.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
  }
  // Scaled to 0..kSteps: 5'000'000 of 40'000'000 bytes gives 125.
  dialog_->setValue(static_cast<int>(done * kSteps / total));
  // Events run here so that the dialog repaints and a cancel press is seen by the check that
  // follows.
  ProcessPendingEvents();
  if (dialog_->wasCanceled()) throw Cancelled();
}

}  // namespace kit
