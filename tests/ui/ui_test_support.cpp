/*
 * Lets a window test run without a user: message boxes and shell requests are recorded, and input
 * is posted to this thread's own windows. A modal loop blocks the test body, so TPumpAction runs a
 * step from a thread timer that the loop itself dispatches. Such a step can find a window or popup
 * menu, read it and post keys or a click to it. Posted input takes effect only once the running
 * loop fetches it, after the step has returned.
 */
#include "ui_test_support.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "support/scratch.h"
#include "ui/BackupsUnit.h"
#include "ui/MessageTexts.h"

namespace ui_test_support {
namespace {

// Timer ids to their actions: a thread timer's callback gets only its id.
std::map<UINT_PTR, TPumpAction*>& Actions() {
    // Holds the pointers without owning them; each action enters itself on construction and leaves
    // on destruction.
    static std::map<UINT_PTR, TPumpAction*> actions;
    return actions;
}

}  // namespace

TTestApplication::TTestApplication()
    : TApplication([](const base::TMessage& message) { return ui::MessageText(message); }) {
    // Answer is read when a box comes up, so a test can change it between two boxes.
    SetMessageBox(
        [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
            Boxes.push_back(TBox{owner, text, caption, type});
            return Answer;
        });
    SetShell(&Shell);
}

TTestApplication::~TTestApplication() {
    // A window that ended the program posted WM_QUIT; the next test starts
    // without it.
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

TPumpAction::TPumpAction(std::function<bool()> step) : FStep(std::move(step)) {
    // Without a window, SetTimer ignores the id passed and returns a new one, so the action can be
    // registered only afterwards. No tick is lost, as the callback runs only when this thread
    // dispatches messages.
    FTimer = ::SetTimer(nullptr, 0, 5, &TPumpAction::OnTimer);
    Actions()[FTimer] = this;
}

TPumpAction::~TPumpAction() {
    Actions().erase(FTimer);
    if (!FDone) ::KillTimer(nullptr, FTimer);
}

void CALLBACK TPumpAction::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Actions().find(id);
    // KillTimer leaves a WM_TIMER already in the queue, so a tick can arrive after its action is
    // gone.
    if (found == Actions().end()) return;
    TPumpAction* self = found->second;
    if (self->FDone) return;
    ++self->FRuns;
    // The step may start a nested loop; the timer must not run it again.
    self->FDone = true;
    // False rearms the action for the next tick. Until the step returns, Done() already reads
    // true.
    if (!self->FStep()) {
        self->FDone = false;
        return;
    }
    ::KillTimer(nullptr, id);
}

std::vector<HWND> ThreadWindows(const wchar_t* className) {
    struct TSearch {
        const wchar_t* Name;
        std::vector<HWND> Found;
    } search{className, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(data);
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            if (std::wstring(name) == s->Name) s->Found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

void PostKey(HWND window, WPARAM key) {
    // Bit 0 is the repeat count and bits 16 to 23 the scan code; the key-up adds bits 30 and 31,
    // for "was down" and "released". Enter, scan code 0x1C, gives 0x001C0001 and then 0xC01C0001.
    const UINT scan = ::MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    ::PostMessageW(window, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
    ::PostMessageW(window, WM_KEYUP, key, 1 | (static_cast<LPARAM>(scan) << 16) | (3LL << 30));
}

bool FontUnderlined(HWND control) {
    const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW log{};
    if (font == nullptr || ::GetObjectW(font, sizeof(log), &log) == 0) return false;
    return log.lfUnderline != 0;
}

TKeysHeld::TKeysHeld(std::initializer_list<int> keys) {
    ::GetKeyboardState(FSaved);
    BYTE state[256];
    std::copy(std::begin(FSaved), std::end(FSaved), std::begin(state));
    // The high bit means "down"; the low bit, the toggle state of keys such as Caps Lock, is kept.
    for (const int key : keys) state[key] |= 0x80;
    ::SetKeyboardState(state);
}

TKeysHeld::~TKeysHeld() { ::SetKeyboardState(FSaved); }

HWND ShownPopupMenu() {
    // #32768 is the system's window class for popup menus.
    for (const HWND window : ThreadWindows(L"#32768"))
        if (::IsWindowVisible(window)) return window;
    return nullptr;
}

std::vector<TMenuItem> PopupMenuItems(HWND menuWindow) {
    std::vector<TMenuItem> items;
    const HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    const int count = menu != nullptr ? ::GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        items.push_back(
            TMenuItem{text, (state & (MF_GRAYED | MF_DISABLED)) != 0, (state & MF_SEPARATOR) != 0});
    }
    return items;
}

void ChoosePopupItem(HWND menuWindow, int index) {
    const std::vector<TMenuItem> items = PopupMenuItems(menuWindow);
    // The first Down lands on the first item, so the loop includes index itself. For
    // "Remove|-|Copy" and index 2, the separator is skipped and two Downs are posted. Grayed items
    // count, since the keyboard stops on them too.
    for (int i = 0; i <= index; ++i)
        if (static_cast<size_t>(i) >= items.size() || !items[static_cast<size_t>(i)].Separator)
            PostKey(menuWindow, VK_DOWN);
    PostKey(menuWindow, VK_RETURN);
}

std::string MenuLine(const std::vector<TMenuItem>& items) {
    std::string line;
    for (const TMenuItem& item : items) {
        if (!line.empty()) line += '|';
        line += item.Separator ? "-" : test_support::Narrow(item.Text);
        if (!item.Separator && item.Grayed) line += " (grayed)";
    }
    return line;
}

std::wstring ClipboardText() {
    std::wstring text;
    // An empty result can also mean that the clipboard could not be opened.
    if (!::OpenClipboard(nullptr)) return text;
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // Copied while locked, because the memory belongs to the clipboard.
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

void EmptyTheClipboard() {
    if (!::OpenClipboard(nullptr)) return;
    ::EmptyClipboard();
    ::CloseClipboard();
}

bool PressRestoreOnceShown() {
    const std::vector<HWND> windows = ThreadWindows(ui::kBackupsClassName);
    // False keeps the pump action ticking until the window is visible. The click is posted so that
    // the step ends before the button's handler runs, which may open a loop of its own.
    if (windows.empty() || !::IsWindowVisible(windows.front())) return false;
    ::PostMessageW(::GetDlgItem(windows.front(), ui::idBackupsRestoreBtn), BM_CLICK, 0, 0);
    return true;
}

}  // namespace ui_test_support
