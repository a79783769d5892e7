// What the window tests share: an application whose message boxes and shell
// requests are recorded instead of shown, and a way to act from inside the
// event pump of a running scan or a modal box.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/window_input.h"
#include "ui/MainUnit.h"
#include "win32/application.h"

namespace ui_test_support {

struct TBox {
    HWND Owner;
    std::wstring Text;
    std::wstring Caption;
    UINT Type;
};

class TRecordingShell final : public win32::IShellOpener {
public:
    std::vector<std::wstring> Urls;
    void Open(HWND, const std::wstring& url) override { Urls.push_back(url); }
};

// An application that records its boxes (answering with Answer) and its
// shell requests.
class TTestApplication : public win32::TApplication {
public:
    TTestApplication();
    ~TTestApplication();
    std::vector<TBox> Boxes;
    int Answer = IDOK;
    TRecordingShell Shell;
};

// Runs `step` from a thread timer, that is from whatever event loop or pump
// is running, every few milliseconds until it returns true.
class TPumpAction {
public:
    explicit TPumpAction(std::function<bool()> step);
    ~TPumpAction();
    TPumpAction(const TPumpAction&) = delete;
    TPumpAction& operator=(const TPumpAction&) = delete;
    bool Done() const noexcept { return FDone; }
    int Runs() const noexcept { return FRuns; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    std::function<bool()> FStep;
    UINT_PTR FTimer = 0;
    bool FDone = false;
    int FRuns = 0;
};

// Top-level windows of this thread with the class name.
std::vector<HWND> ThreadWindows(const wchar_t* className);

// Posts a key press (down and up) to a window.
void PostKey(HWND window, WPARAM key);

// A pump step: presses Restore in the Backups window once it shows; true
// once pressed.
bool PressRestoreOnceShown();

// Whether the font a control draws with is underlined.
bool FontUnderlined(HWND control);

// Holds keys down in this thread's keyboard state, as GetKeyState sees
// them, for its lifetime.
class TKeysHeld {
public:
    explicit TKeysHeld(std::initializer_list<int> keys);
    ~TKeysHeld();
    TKeysHeld(const TKeysHeld&) = delete;
    TKeysHeld& operator=(const TKeysHeld&) = delete;

private:
    BYTE FSaved[256] = {};
};

// A left click at a point of a window's client area (support/window_input.h).
using test_support::ClickAt;

// The popup menu on show on this thread (nullptr: none), its items, a
// choice of the item at a place by the keyboard (Down once for each item up
// to it that is no separator, then Enter), and the items in one line:
// "Remove (grayed)|Copy|-|..." ("-" a separator).
struct TMenuItem {
    std::wstring Text;
    bool Grayed;
    bool Separator = false;
};
HWND ShownPopupMenu();
std::vector<TMenuItem> PopupMenuItems(HWND menuWindow);
void ChoosePopupItem(HWND menuWindow, int index);
std::string MenuLine(const std::vector<TMenuItem>& items);

// The clipboard's CF_UNICODETEXT; empty when it holds none.
std::wstring ClipboardText();
void EmptyTheClipboard();

}  // namespace ui_test_support
