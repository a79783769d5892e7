// The window base class. Its static window procedure stores `this` with the
// window on WM_NCCREATE, clears it on WM_NCDESTROY, hands the notifications
// of child controls with events to them (win32/controls.h) and forwards
// every other message in between to the virtual HandleMessage. An error leaving a
// handler is caught there and shown by the application's error handler; the
// message then counts as handled.
//
// Error model: CreateHandle throws base::EAppError (miCannotRegisterClass,
// miCannotCreateWindow, with the class's name) when the window cannot be
// made; errors of the handlers go to the application's error handler.
#pragma once

#include <windows.h>

#include "win32/application.h"
#include "base/unique_handle.h"

namespace win32 {

struct TWindowClass {
    const wchar_t* Name;
    HBRUSH Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    HICON Icon = nullptr;
    UINT Style = CS_HREDRAW | CS_VREDRAW;
};

struct TCreateParams {
    DWORD ExStyle = 0;
    DWORD Style = 0;
    const wchar_t* Caption = L"";
    int X = CW_USEDEFAULT, Y = CW_USEDEFAULT, Width = CW_USEDEFAULT, Height = CW_USEDEFAULT;
    HWND Parent = nullptr;
    HMENU MenuOrId = nullptr;
};

class TWindow {
public:
    explicit TWindow(TApplication& app) : FApp(app) {}
    virtual ~TWindow() = default;  // destroys the window if it still exists
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // The window, until its WM_NCDESTROY (also while it is being destroyed).
    HWND Handle() const noexcept { return FWindow; }
    TApplication& Application() noexcept { return FApp; }

protected:
    // Registers the class on first use and makes the window; throws
    // base::EAppError when the class cannot be registered or the window
    // cannot be made.
    void CreateHandle(const TWindowClass& windowClass, const TCreateParams& params);

    // Destroys the window now (it runs its WM_DESTROY while the object is
    // whole); a derived class calls it from its destructor.
    void DestroyHandle() noexcept { FHwnd.reset(); }

    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::DefWindowProcW(FWindow, message, wParam, lParam);
    }

    TApplication& FApp;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    base::UniqueHwnd FHwnd;
    HWND FWindow = nullptr;
};

// The module the program's windows and resources belong to.
HINSTANCE Instance();

}  // namespace win32
