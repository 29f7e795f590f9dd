#pragma once
// The program's start-up, as a library function so that tests can start the program in-process.

namespace app {

// Creates the four windows once each, in order, and shows the game window borderless and maximised.
void Start();
// Destroys the windows, in reverse order.
void Stop();

}  // namespace app
