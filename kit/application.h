#pragma once
// The application object's part of the window layer: the program's title, creation of the windows in
// order, and the settings every window relies on.
#include <QString>

#include "kit/guard.h"

namespace kit {

// Fonts, dialogs and names the windows rely on; call once after the QApplication exists.
void PrepareApplication();

// The executable's file name without folder and extension, first letter upper case, the rest lower
// case: "portrix" shows "Portrix".
QString ProgramTitle();
QString TitleFromProgramPath(const QString& path);

// Creates a window, assigns the program-wide reference and only then runs its creation handler
// (FormCreate, when the class has one), so that the handler can reach the window through the reference.
template <class Form>
void CreateForm(Form*& reference) {
  reference = new Form();
  if constexpr (requires { reference->FormCreate(); }) {
    Form* form = reference;
    Guard([form] { form->FormCreate(); });
  }
}

// Lets the event loop run every event that is due, in the middle of a handler.
void ProcessPendingEvents();

}  // namespace kit
