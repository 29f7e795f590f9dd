#pragma once
// A logout, a shutdown or Ctrl+C (SIGTERM, SIGHUP, SIGINT) ends the program as "Ukončiť program" does:
// the event loops end and the start-up's Stop runs, so the journal writes what waits, a presenter game
// ends and a scoring game stays to be continued. Without this the process would die mid-write.

namespace app {

// Turns those signals into a quit of the event loops. Once, after the QApplication exists.
void QuitOnSignals();

// Whether such a signal has come: the program quits instead of starting its event loop, and a question
// that it closed counts as no answer.
bool QuitRequested();

}  // namespace app
