// Orvane: the process set up (where DLLs load from), then the program
// (ui/ProgramStart.h).
#include <windows.h>

#include "startup/dll_search.h"
#include "ui/MessageTexts.h"
#include "ui/ProgramStart.h"
#include "win32/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    startup::RestrictDllSearchToSystem32();
    win32::TApplication app([](const base::TMessage& message) { return ui::MessageText(message); });
    return ui::RunProgram(app, showCommand);
}
