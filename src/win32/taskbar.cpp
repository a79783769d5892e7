/*
 * Tracks one window's taskbar button and replays the wanted progress onto it. WindowMessage drives
 * the life cycle: creation stores the window, the registered message makes the list, destruction
 * drops both. SetProgress may be called at any point, since it stores the state first and
 * ShowProgress sends it once a list exists.
 */
#include "win32/taskbar.h"

#include <utility>

namespace win32 {

UINT TaskbarButtonCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void TTaskbarButton::WindowMessage(HWND window, UINT message) {
    if (message == WM_CREATE) {
        FWindow = window;
        // An elevated window gets no message from the shell, which runs
        // unelevated, unless it lets that one through.
        ::ChangeWindowMessageFilterEx(window, TaskbarButtonCreatedMessage(), MSGFLT_ALLOW, nullptr);
    } else if (message == WM_DESTROY) {
        FList.reset();
        // FProgress is not reset here, so a button made for a later window takes up the same
        // state.
        FWindow = nullptr;
    } else if (message != 0 && message == TaskbarButtonCreatedMessage()) {
        FWindow = window;
        // A failed HrInit leaves FList empty, so the next such message tries again.
        if (!FList) {
            UniqueComPtr<ITaskbarList3> list;
            if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_ITaskbarList3,
                                             reinterpret_cast<void**>(list.put()))) &&
                SUCCEEDED(list.get()->HrInit()))
                FList = std::move(list);
        }
        ShowProgress();  // a new button (the shell may have restarted) shows the state
    }
}

void TTaskbarButton::SetProgress(TTaskbarProgress progress) {
    if (progress == FProgress) return;
    FProgress = progress;
    ShowProgress();
}

void TTaskbarButton::ShowProgress() {
    if (!FList) return;
    FList.get()->SetProgressState(FWindow, FProgress == TTaskbarProgress::tpIndeterminate
                                               ? TBPF_INDETERMINATE
                                               : TBPF_NOPROGRESS);
}

void TTaskbarButton::Flash() {
    if (FWindow == nullptr) return;
    const HWND front = ::GetForegroundWindow();
    // GA_ROOTOWNER climbs through owners as well as parents, so a dialog owned by this window
    // counts as the window being in front.
    if (front != nullptr && ::GetAncestor(front, GA_ROOTOWNER) == FWindow) return;
    FLASHWINFO flash{sizeof(flash), FWindow, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
    ::FlashWindowEx(&flash);
}

}  // namespace win32
