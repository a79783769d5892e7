#include "ui_test_support.h"

#include <map>

namespace ui_testing {
namespace {

// Timer ids to their actions: a thread timer's callback gets only its id.
std::map<UINT_PTR, TPumpAction*>& Actions() {
    static std::map<UINT_PTR, TPumpAction*> actions;
    return actions;
}

}  // namespace

TTestApplication::TTestApplication() {
    SetMessageBox([this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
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

TPumpAction::TPumpAction(std::function<bool()> step) : step_(std::move(step)) {
    timer_ = ::SetTimer(nullptr, 0, 5, &TPumpAction::OnTimer);
    Actions()[timer_] = this;
}

TPumpAction::~TPumpAction() {
    Actions().erase(timer_);
    if (!done_) ::KillTimer(nullptr, timer_);
}

void CALLBACK TPumpAction::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Actions().find(id);
    if (found == Actions().end()) return;
    TPumpAction* self = found->second;
    if (self->done_) return;
    ++self->runs_;
    // The step may start a nested loop; the timer must not run it again.
    self->done_ = true;
    if (!self->step_()) {
        self->done_ = false;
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

}  // namespace ui_testing
