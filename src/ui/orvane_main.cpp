// Orvane: program start and end.
#include <windows.h>

#include "ui/MainUnit.h"
#include "win32/application.h"
#include "startup/dll_search.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    startup::RestrictDllSearchToSystem32();
    win32::TApplication app;
    app.SetTitle(L"Orvane");
    // Declared after app, so it is destroyed first, while the application it refers to still
    // lives.
    ui::TMainForm form(app);
    try {
        form.Create();
    } catch (...) {
        app.HandleCurrentException(nullptr);
        // The event loop is not entered; the program ends once the error was shown.
        return 1;
    }
    app.SetMainWindow(form.Handle());
    form.Show(showCommand);
    return app.Run();
}
