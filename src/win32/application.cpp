/*
 * Takes messages off the thread's queue and hands them to their windows. The main loop, modal
 * loops and the pump all pass each message through Dispatch, so tooltips and dialog keys work the
 * same in each. A WM_QUIT met in an inner loop or in the pump is posted again, so that it travels
 * outward until the main loop returns its exit code. Boxes, including those for errors, are shown
 * inside a modal scope, which keeps the observer's count even when showing one throws.
 */
#include "win32/application.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "base/app_error.h"

namespace win32 {
namespace {

bool IsPaintMessage(UINT message) {
    return message == WM_PAINT || message == WM_NCPAINT || message == WM_ERASEBKGND ||
           message == WM_SYNCPAINT;
}

std::wstring Widen(const char* text) {
    std::wstring out;
    // Goes through unsigned char so that, where char is signed, byte 0xE9 becomes 0x00E9 and not
    // 0xFFE9.
    for (; *text != '\0'; ++text) out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return out;
}

}  // namespace

TApplication::TApplication(TMessageText messageText) : FMessageText(std::move(messageText)) {
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
}

int TApplication::MessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                             UINT type) {
    const TModalScope modal(*this);
    if (FMessageBox) return FMessageBox(owner, text, caption, type);
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

void TApplication::SetMessageBox(TMessageBoxFunction function) {
    FMessageBox = std::move(function);
}

void TApplication::ShowError(HWND owner, const base::TMessage& message) {
    MessageBox(owner, base::WithFullStop(Text(message)), FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::HandleCurrentException(HWND owner) noexcept {
    try {
        try {
            // Throws the exception in flight again to sort it by type; with none in flight this
            // would end the program through std::terminate.
            throw;
        } catch (const base::EAppError& error) {
            ShowError(owner, error.Message());
            if (error.Notice())
                MessageBox(owner, Text(*error.Notice()),
                           Text(base::TMessage(base::TMessageId::miInformationCaption)),
                           MB_ICONINFORMATION | MB_OK);
        } catch (const std::exception& error) {
            ShowError(owner, Widen(error.what()));
        } catch (...) {
            ShowError(owner, base::TMessage(base::TMessageId::miUnknownError));
        }
    } catch (...) {
        // Showing the box failed (out of memory): nothing more can be done.
    }
}

void TApplication::AddDialogWindow(HWND window) { FDialogWindows.push_back(window); }

void TApplication::RemoveDialogWindow(HWND window) {
    FDialogWindows.erase(std::remove(FDialogWindows.begin(), FDialogWindows.end(), window),
                         FDialogWindows.end());
}

void TApplication::AddMouseRelay(HWND tool, HWND tip) {
    // A null tool is refused, since it would match messages that belong to no window.
    if (tool != nullptr && tip != nullptr) FMouseRelays.push_back({tool, tip});
}

void TApplication::RemoveMouseRelays(HWND tip) {
    FMouseRelays.erase(std::remove_if(FMouseRelays.begin(), FMouseRelays.end(),
                                      [tip](const TMouseRelay& relay) { return relay.Tip == tip; }),
                       FMouseRelays.end());
}

void TApplication::Dispatch(MSG& message) {
    // Relaying comes first because IsDialogMessage below may consume the message and return.
    if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST)
        for (const TMouseRelay& relay : FMouseRelays)
            if (relay.Tool == message.hwnd)
                ::SendMessageW(relay.Tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
    if (message.hwnd != nullptr) {
        // Messages are addressed to the control with the focus, while the list holds top-level
        // windows, so the root is looked up. When IsDialogMessage returns true it has already
        // dispatched the message, which must not be dispatched twice.
        const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
        if (std::find(FDialogWindows.begin(), FDialogWindows.end(), root) != FDialogWindows.end() &&
            ::IsDialogMessageW(root, &message))
            return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

std::optional<int> TApplication::Loop(const std::function<bool()>& ended) {
    MSG message{};
    // Asked only before a wait: whatever makes it true should happen while a message is handled,
    // or the loop sleeps until the next one.
    while (!ended || !ended()) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return 1;
        Dispatch(message);
    }
    return std::nullopt;
}

int TApplication::Run() { return Loop(nullptr).value_or(0); }

void TApplication::RunModal(const std::function<bool()>& ended) {
    // GetMessage has removed the WM_QUIT, so without this the outer loop would go on waiting.
    if (const std::optional<int> quit = Loop(ended)) ::PostQuitMessage(*quit);
}

bool TApplication::ProcessMessages() {
    bool ran = false;
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            FQuitSeen = true;
            ::PostQuitMessage(static_cast<int>(message.wParam));
            // Without leaving here, the next PeekMessage would find the WM_QUIT just posted, and
            // the loop would never end.
            break;
        }
        if (!IsPaintMessage(message.message)) ran = true;
        Dispatch(message);
    }
    return ran;
}

}  // namespace win32
