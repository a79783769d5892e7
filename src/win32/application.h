// The application object: its title, the event loop, the event pump and the
// default error handler. One lives for the program's run (wWinMain makes it);
// windows reach it through the reference they are given, never a global.
//
// Error model: errors raised in a window's handler are caught by the window
// procedure and shown by HandleCurrentException (the error box, then the
// error's notice, if it carries one); the loop then goes on.
//
// Texts: the application words the outcomes it shows (base/message.h: an
// error's message and notice, the notice box's caption, the error that is
// none of the program's) with the function it is made with, the program's
// one door to its texts.
//
// COM: the application initialises COM, apartment-threaded, on the thread
// that makes it, for as long as it lives. Every COM object of the program is
// made on that thread and released before the application goes; nothing
// else initialises COM. Where COM cannot be initialised, whatever would use
// it does without.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/message.h"
#include "win32/com.h"
#include "win32/shell.h"

namespace win32 {

// Told when a modal loop (a message box, a dialog, a menu held open, the
// window being moved or sized) begins and ends on the program's thread, so
// that the event pump can leave that time out of its own.
class IModalObserver {
public:
    virtual ~IModalObserver() = default;
    virtual void EnterModal() = 0;
    virtual void LeaveModal() = 0;
};

// The platform's MessageBoxW, or a stand-in that records what would show.
using TMessageBoxFunction = std::function<int(HWND owner, const std::wstring& text,
                                              const std::wstring& caption, UINT type)>;

// The text of a message, as the program words it.
using TMessageText = std::function<std::wstring(const base::TMessage& message)>;

class TApplication {
public:
    explicit TApplication(TMessageText messageText);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // `message` as the program words it.
    std::wstring Text(const base::TMessage& message) const { return FMessageText(message); }

    const std::wstring& Title() const noexcept { return FTitle; }
    void SetTitle(std::wstring title) { FTitle = std::move(title); }

    // The window that ends the program when it closes; owner of the error box.
    HWND MainWindow() const noexcept { return FMainWindow; }
    void SetMainWindow(HWND window) noexcept { FMainWindow = window; }

    // Shows a box (or the stand-in) as a modal loop, telling the observer.
    int MessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
    void SetMessageBox(TMessageBoxFunction function);

    IShellOpener& Shell() noexcept { return *FShell; }
    void SetShell(IShellOpener* shell) noexcept {
        FShell = shell != nullptr ? shell : &FSystemShell;
    }

    // One observer of modal loops at a time (nullptr: none). EnterModal and
    // LeaveModal come in pairs and may nest.
    void SetModalObserver(IModalObserver* observer) noexcept { FModalObserver = observer; }
    IModalObserver* ModalObserver() const noexcept { return FModalObserver; }
    void EnterModal() {
        if (FModalObserver != nullptr) FModalObserver->EnterModal();
    }
    void LeaveModal() {
        if (FModalObserver != nullptr) FModalObserver->LeaveModal();
    }

    // The default error handler: an error box with the title as caption,
    // the message worded with a full stop at its end.
    void ShowError(HWND owner, const base::TMessage& message);
    // Shows the error in flight, then the notice a base::EAppError carries
    // (an information box, caption miInformationCaption); called only inside
    // a catch block.
    void HandleCurrentException(HWND owner) noexcept;

    // Top-level windows whose keyboard input goes through IsDialogMessage
    // (Tab, Enter for IDOK, Escape for IDCANCEL).
    void AddDialogWindow(HWND window);
    void RemoveDialogWindow(HWND window);

    // The mouse messages of `tool` go to `tip` too (TTM_RELAYEVENT), from
    // every loop and pump of the program, before the tool gets them. The
    // tool is not subclassed: every message to it, not only the mouse's,
    // would pass through the subclass chain.
    void AddMouseRelay(HWND tool, HWND tip);
    // Relays to `tip` no more (before it goes).
    void RemoveMouseRelays(HWND tip);

    // Hands one message to its window, through IsDialogMessage when the
    // window belongs to a dialog window, relaying it first if it is one of
    // a relayed tool's mouse messages.
    void Dispatch(MSG& message);

    // The event loop: runs until WM_QUIT and returns its exit code.
    int Run();
    // A modal form's event loop: runs until `ended` is true (asked before
    // each wait) or a WM_QUIT comes, which is then posted again for the loop
    // outside.
    void RunModal(const std::function<bool()>& ended);

    // The event pump: runs every pending event, then returns. A WM_QUIT met
    // here is posted again for the loop and ends the pumping. Returns true
    // when an event other than painting ran. QuitSeen tells whether the pump
    // has met a WM_QUIT.
    bool ProcessMessages();
    bool QuitSeen() const noexcept { return FQuitSeen; }

private:
    // The one loop behind Run and RunModal: the WM_QUIT's exit code (1 when
    // GetMessage fails), or nothing when `ended` ended it.
    std::optional<int> Loop(const std::function<bool()>& ended);

    TComApartment FCom;  // first made, last gone
    TMessageText FMessageText;
    std::wstring FTitle = L"Orvane";
    HWND FMainWindow = nullptr;
    TMessageBoxFunction FMessageBox;
    TShellExecuteOpener FSystemShell;
    IShellOpener* FShell = &FSystemShell;
    std::vector<HWND> FDialogWindows;
    struct TMouseRelay {
        HWND Tool;
        HWND Tip;
    };
    std::vector<TMouseRelay> FMouseRelays;
    bool FQuitSeen = false;
    IModalObserver* FModalObserver = nullptr;
};

// A modal loop for the length of a block, errors included.
class TModalScope {
public:
    explicit TModalScope(TApplication& app) : FApp(app) { FApp.EnterModal(); }
    ~TModalScope() { FApp.LeaveModal(); }
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

private:
    TApplication& FApp;
};

}  // namespace win32
