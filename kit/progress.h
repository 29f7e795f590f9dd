#pragma once
// A progress window for a long file operation, shown only when the work is large enough to be waited
// for; its "Zrušiť" stops the work quietly.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <exception>

#include "data/MSubory.h"

class QProgressDialog;

namespace kit {

// Thrown out of the progress callback when the user pressed "Zrušiť"; the handler guard ends the handler
// without a message.
class Cancelled : public std::exception {
public:
  const char* what() const noexcept override { return "Cancelled"; }
};

class ProgressWindow {
public:
  // text: what is being done ("Balík hry sa ukladá…"); the window shows for a whole over showAbove bytes.
  explicit ProgressWindow(const QString& text, std::uint64_t showAbove = 20'000'000);
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  ~ProgressWindow();

  // The callback for the file routines: shows the window (once the whole is known to be large), moves
  // it on and lets events run. The window is application-modal, so no other handler can start meanwhile.
  // Throws Cancelled after "Zrušiť".
  CopyProgress Callback();

private:
  void Update(std::uint64_t done, std::uint64_t total);

  QString text_;
  std::uint64_t showAbove_;
  QPointer<QProgressDialog> dialog_;
};

}  // namespace kit
