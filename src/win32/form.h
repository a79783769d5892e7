// The form base: what every top-level window of the program does the same
// way, between the window base and each form. A form is made centred on the
// work area of its owner's monitor (the primary monitor's without an owner)
// at the DPI it will show at; on WM_CREATE it makes its controls, gets its
// font and icons for its DPI, lays the controls out and tells the form it is
// made. On WM_DPICHANGED the base makes the font and icons again, lets the
// form apply them, takes the rectangle Windows suggests and has the form lay
// out again. On WM_SIZE it lays the form out unless it is minimized, then
// tells the form. A form only overrides its hooks (create, apply the DPI,
// lay out; created, resized, closing, destroying, paint, every message, a
// menu opening), never the message handling itself. A form shown modally
// runs the application's event loop until it ends.
//
// A form binds handlers: each control's events on the control
// (win32/controls.h), and each menu command, and each command that comes
// with no control (Enter as IDOK, Escape as IDCANCEL), in its table of
// commands (BindCommand); a dialog binds the handler that closes it
// (BindClose). The base also tells the application of the modal loops of
// menus and of moving and sizing, and when the application's main window is
// destroyed it clears it and ends the event loop.
//
// Error model: CreateForm throws base::EAppError when the window cannot be made
// (an error in the form's CreateControls, ApplyDpi, Layout or FormCreated
// goes the same way, and the window is not made). A missing font
// or icon is passed over: the control keeps the system font, the window the
// class's icon.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <map>
#include <vector>

#include "win32/dpi.h"
#include "base/unique_handle.h"
#include "win32/window.h"

namespace win32 {

// "MS Sans Serif" 8 point, scaled to the form's DPI; where the system has no
// such face it stands in its dialog font.
inline const TFontDesc kFormFont{L"MS Sans Serif", -11};

// The style and extended style of a dialog the user may size.
constexpr DWORD kSizableDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kSizableDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// A sizable dialog's figures at 96 dpi: the margin around and between its
// parts, and the size of a push button such as Close.
constexpr int kDialogMargin = 8;
constexpr SIZE kDialogButtonSize{75, 25};

struct TFormParams {
    const wchar_t* ClassName;
    const wchar_t* Caption = L"";
    DWORD Style = WS_OVERLAPPEDWINDOW;
    DWORD ExStyle = 0;
    // The size at 96 dpi: the outer size, or the client size when
    // SizeIsClient.
    SIZE Size{};
    bool SizeIsClient = false;
    // The smallest client size the user may size the form to, at 96 dpi
    // (zero: no minimum).
    SIZE MinimumClientSize{};
    HMENU Menu = nullptr;
    // The owner: disabled while the form shows modally; its DPI is the
    // form's first DPI (the primary monitor's without an owner).
    HWND Owner = nullptr;
    // The icon resource (0: none), loaded at 32 and 16 pixels at the form's
    // DPI; WindowIcon shows it as the window's big and small icon.
    int IconId = 0;
    bool WindowIcon = false;
};

// A dialog the user may size, owned by `owner`, without icon or menu: its
// client size and the smallest it may be sized to, at 96 dpi.
TFormParams SizableDialogParams(const wchar_t* className, const wchar_t* caption, SIZE clientSize,
                                SIZE minimumClientSize, HWND owner);

class TForm : public TWindow {
public:
    explicit TForm(TApplication& app) : TWindow(app) {}

    UINT Dpi() const noexcept { return FDpi; }
    // The form font at the form's DPI, and the icon at 32 and at 16 pixels
    // scaled (null without an icon); each is made again on a DPI change.
    HFONT Font() const noexcept { return FFont.get(); }
    HICON BigIcon() const noexcept { return FBigIcon.get(); }
    HICON SmallIcon() const noexcept { return FSmallIcon.get(); }

protected:
    // Registers the class on first use and makes the (hidden) window.
    void CreateForm(const TFormParams& params);

    // Makes the form's controls, all of them, once, on WM_CREATE.
    virtual void CreateControls() = 0;
    // The DPI is new (or first set: oldDpi equals Dpi()): Font() and the
    // icons are already made for it; give them, and anything else sized by
    // the DPI, to the controls. The previous font and icons stay valid until
    // this returns.
    virtual void ApplyDpi(UINT oldDpi) = 0;
    // Places the controls in the client area at Dpi(); never while the form
    // is minimized.
    virtual void Layout() = 0;

    // Hooks, each doing nothing unless a form overrides it.
    // The window and all its controls are made and laid out (WM_CREATE).
    virtual void FormCreated() {}
    // The window's size changed; laid out already unless minimized.
    virtual void FormResized(bool minimized) { (void)minimized; }
    // The close box, Alt+F4 or WM_CLOSE: runs the handler of BindClose, or
    // destroys the window without one.
    virtual void FormClosing();
    // The window is being destroyed (WM_DESTROY), its controls still there.
    virtual void FormDestroying() {}
    // Paints the client area (WM_PAINT) on the paint DC.
    virtual void FormPaint(HDC dc) { (void)dc; }
    // Every message the window gets, before the form handles it.
    virtual void MessageArrived(UINT message) { (void)message; }
    // A drop-down menu of the window's menu bar is about to open.
    virtual void MenuOpening(HMENU menu) { (void)menu; }

    // Shows the form and runs the event loop until EndModal or until the
    // window goes; the owner is disabled meanwhile and gets the activation
    // back before the form hides. A WM_QUIT ends it and is posted again.
    void ShowModal(HWND focus);
    void EndModal() noexcept { FModalEnded = true; }

    // Gives Font() to every child window, however deep.
    void SetFontOfChildren() const;

    // The controls need at least `size` (pixels at Dpi()) of client area,
    // as Layout has measured their texts: from now on the form may not be
    // sized smaller than that (nor than its minimum client size), and a
    // form smaller than that grows to it now, which lays it out again.
    // Returns whether it grew; Layout then has nothing left to do.
    bool RequireClientSize(SIZE size);

    // The handler of a command id (a menu item, or a command no control
    // sent); binding it again replaces it.
    void BindCommand(int id, std::function<void()> handler);
    // The handler of the close box (WM_CLOSE) and of Escape (IDCANCEL), as
    // a dialog closes. Without one the close box destroys the window.
    void BindClose(std::function<void()> handler);
    // Runs the handler of id; false when none is bound.
    bool RunCommand(int id);
    // Runs `task` once the messages waiting now have been handled (posted to
    // the form; dropped when the window goes first).
    void RunLater(std::function<void()> task);

    // Handles WM_CREATE, WM_DPICHANGED, WM_SIZE, WM_CLOSE, WM_DESTROY,
    // WM_PAINT, WM_INITMENUPOPUP, commands, the modal-loop messages and the
    // tasks of RunLater as described above, and on WM_GETMINMAXINFO keeps
    // the client area at least the minimum client size scaled to Dpi() and
    // the size the controls last required.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) final;

    HWND FOwner = nullptr;

private:
    void ChangeDpi(UINT dpi);
    void RunTasks();
    static constexpr UINT kRunTasks = WM_APP + 0x3F00;

    std::map<int, std::function<void()>> FCommands;
    std::function<void()> FClose;
    std::vector<std::function<void()>> FTasks;

    UINT FDpi = kDesignDpi;
    DWORD FStyle = 0, FExStyle = 0;
    bool FHasMenu = false;
    SIZE FMinimumClientSize{};   // at 96 dpi
    SIZE FRequiredClientSize{};  // in pixels at FDpi
    int FIconId = 0;
    bool FWindowIcon = false;
    bool FModalEnded = false;
    std::exception_ptr FCreateError;  // from WM_CREATE, for CreateForm to raise
    base::UniqueHfont FFont;
    base::UniqueHicon FBigIcon, FSmallIcon;
};

}  // namespace win32
