/*
 * Binds a C++ object to a window handle and routes the window's messages to it. CreateHandle
 * passes the object through CreateWindowExW, WindowProc picks it up on WM_NCCREATE and keeps it in
 * GWLP_USERDATA, and later messages find it there. FHwnd owns the window while FWindow is what
 * handlers read, so both are set and cleared together in WindowProc.
 */
#include "win32/window.h"

#include "base/app_error.h"
#include "win32/controls.h"

namespace win32 {

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

void TWindow::CreateHandle(const TWindowClass& windowClass, const TCreateParams& params) {
    WNDCLASSEXW info{};
    // A class already registered under this name is used as it is: the Style, Icon and Background
    // of a later TWindowClass with the same name have no effect.
    if (!::GetClassInfoExW(Instance(), windowClass.Name, &info)) {
        info = WNDCLASSEXW{};
        info.cbSize = sizeof(info);
        info.style = windowClass.Style;
        info.lpfnWndProc = &TWindow::WindowProc;
        info.hInstance = Instance();
        info.hIcon = windowClass.Icon;
        info.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        info.hbrBackground = windowClass.Background;
        info.lpszClassName = windowClass.Name;
        if (::RegisterClassExW(&info) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            throw base::EAppError(
                base::TMessage(base::TMessageId::miCannotRegisterClass, {windowClass.Name}));
    }
    const HWND made = ::CreateWindowExW(
        params.ExStyle, windowClass.Name, params.Caption, params.Style, params.X, params.Y,
        params.Width, params.Height, params.Parent, params.MenuOrId, Instance(), this);
    // The handle is only tested here, because WM_NCCREATE arrives inside CreateWindowExW and has
    // already stored it.
    if (made == nullptr)
        throw base::EAppError(
            base::TMessage(base::TMessageId::miCannotCreateWindow, {windowClass.Name}));
}

LRESULT TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultMessage(message, wParam, lParam);
}

LRESULT CALLBACK TWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->FHwnd.reset(hwnd);
        self->FWindow = hwnd;
    }
    auto* self = reinterpret_cast<TWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when no object is
    // bound yet.
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->FHwnd.release();  // the window is going: nothing left to destroy
        self->FWindow = nullptr;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // No exception may leave a window procedure, since its callers are system code.
    try {
        if (const std::optional<LRESULT> reflected =
                ReflectToControl(hwnd, message, wParam, lParam))
            return *reflected;
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // The handler may have destroyed the window before throwing, so the error's owner is
        // looked up only if the window still exists.
        self->FApp.HandleCurrentException(::IsWindow(hwnd) ? ::GetAncestor(hwnd, GA_ROOT)
                                                           : nullptr);
        return 0;
    }
}

}  // namespace win32
