#include "ui/ProgramStart.h"

#include <windows.h>

#include <exception>
#include <string>

#include "base/app_error.h"
#include "ui/MainUnit.h"
#include "ui/MessageTexts.h"
#include "ui/Texts.h"
#include "win32/application.h"

namespace ui {
namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                          nullptr, nullptr);
    return out;
}

// The message of the error in flight, as the error box shows it; called only
// inside a catch block.
std::wstring CurrentErrorMessage() {
    try {
        throw;
    } catch (const base::EAppError& error) {
        return base::WithFullStop(MessageText(error.Message()));
    } catch (const std::exception& error) {
        std::wstring message;
        for (const char* p = error.what(); *p != '\0'; ++p)
            message += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        return base::WithFullStop(message);
    } catch (...) {
        return Text(IDS_UNKNOWN_ERROR);
    }
}

// One UTF-8 line on standard error, when there is one; nothing otherwise.
void WriteStandardError(const std::wstring& line) noexcept {
    try {
        const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
        const std::string bytes = Utf8(line) + "\n";
        DWORD written = 0;
        ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    } catch (...) {
        // Out of memory: the error box below is all that is left.
    }
}

}  // namespace

int RunProgram(win32::TApplication& app, int showCommand) {
    app.SetTitle(L"Orvane");
    TMainForm form(app);
    try {
        form.Create();
    } catch (...) {
        // First the line, since the box waits for its OK.
        try {
            WriteStandardError(app.Title() + L": " + CurrentErrorMessage());
        } catch (...) {
            // Out of memory: the box may still show.
        }
        app.HandleCurrentException(nullptr);
        return 1;
    }
    app.SetMainWindow(form.Handle());
    form.Show(showCommand);
    return app.Run();
}

}  // namespace ui
