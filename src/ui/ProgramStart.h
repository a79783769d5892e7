// Orvane's start and end, after the process is set up: the main window
// made, shown and its event loop run.
//
// When the main window cannot be made (no display the system can draw on, out
// of resources, a control that cannot be created), the error goes to
// standard error, when the program has one (started from a console), and to
// the application's error box, when a box can still be shown; the program
// then ends with status 1.
#pragma once

#include "win32/application.h"

namespace ui {

// The program's exit status: 1 when the main window could not be made,
// otherwise what the event loop ends with.
int RunProgram(win32::TApplication& app, int showCommand);

}  // namespace ui
