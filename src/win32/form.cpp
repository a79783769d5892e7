/*
 * Carries a top-level window from creation to destruction and calls the derived form's hooks at
 * fixed points. CreateForm sizes and centres the window; the WM_CREATE sent meanwhile makes the
 * controls, applies the DPI and lays them out before CreateForm returns. From then on
 * HandleMessage drives DPI changes, sizing, commands and queued tasks. Layout can feed back
 * through RequireClientSize a size that WM_GETMINMAXINFO then enforces.
 */
#include "win32/form.h"

#include "win32/scoped_gdi.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace win32 {
namespace {

// Restores the owner's input when a modal form ends, however it ends.
class TOwnerDisabled {
public:
    explicit TOwnerDisabled(HWND owner) : FOwner(owner) {
        if (FOwner != nullptr) ::EnableWindow(FOwner, FALSE);
    }
    // ShowModal has normally enabled the owner already, and doing so twice is harmless; this call
    // matters when the event loop ends by an exception.
    ~TOwnerDisabled() {
        if (FOwner != nullptr) ::EnableWindow(FOwner, TRUE);
    }
    TOwnerDisabled(const TOwnerDisabled&) = delete;
    TOwnerDisabled& operator=(const TOwnerDisabled&) = delete;

private:
    HWND FOwner;
};

base::UniqueHicon LoadFormIcon(int id, int size) {
    if (id == 0) return base::UniqueHicon();
    // Loaded without LR_SHARED, so the icon belongs to the returned owner, which has to destroy
    // it.
    return base::UniqueHicon(static_cast<HICON>(
        ::LoadImageW(Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0)));
}

BOOL CALLBACK SetFontOfChild(HWND child, LPARAM font) {
    ::SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    // Returning FALSE would end the enumeration after the first child.
    return TRUE;
}

}  // namespace

TFormParams SizableDialogParams(const wchar_t* className, const wchar_t* caption, SIZE clientSize,
                                SIZE minimumClientSize, HWND owner) {
    TFormParams params;
    params.ClassName = className;
    params.Caption = caption;
    params.Style = kSizableDialogStyle;
    params.ExStyle = kSizableDialogExStyle;
    params.Size = clientSize;
    params.SizeIsClient = true;
    params.MinimumClientSize = minimumClientSize;
    params.Owner = owner;
    return params;
}

void TForm::CreateForm(const TFormParams& params) {
    // These members are set before CreateHandle because messages such as WM_GETMINMAXINFO arrive
    // during that call and read them.
    FOwner = params.Owner;
    FIconId = params.IconId;
    FWindowIcon = params.WindowIcon;
    FStyle = params.Style;
    FExStyle = params.ExStyle;
    FHasMenu = params.Menu != nullptr;
    FMinimumClientSize = params.MinimumClientSize;
    const UINT dpi = params.Owner != nullptr ? DpiOf(params.Owner) : SystemDpi();
    // At 144 dpi a size of 400 by 300 becomes 600 by 450; a client size then has the frame, and
    // the menu if there is one, added to it.
    const SIZE scaled{Scale(params.Size.cx, dpi), Scale(params.Size.cy, dpi)};
    const SIZE outer = params.SizeIsClient ? OuterSizeFor(scaled, params.Style, params.ExStyle,
                                                          params.Menu != nullptr, dpi)
                                           : scaled;
    RECT work{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (params.Owner != nullptr &&
        ::GetMonitorInfoW(::MonitorFromWindow(params.Owner, MONITOR_DEFAULTTONEAREST), &monitor))
        work = monitor.rcWork;
    else
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    TCreateParams create;
    create.ExStyle = params.ExStyle;
    create.Style = params.Style;
    create.Caption = params.Caption;
    // Half the spare room goes to the left: on a work area from 1920 to 3200, a window 800 wide
    // starts at 1920 + 240 = 2160. A window larger than the work area starts at its edge, so that
    // its caption stays in reach.
    create.X = work.left + std::max(0L, (work.right - work.left - outer.cx) / 2);
    create.Y = work.top + std::max(0L, (work.bottom - work.top - outer.cy) / 2);
    create.Width = outer.cx;
    create.Height = outer.cy;
    create.Parent = params.Owner;
    create.MenuOrId = params.Menu;
    try {
        CreateHandle(TWindowClass{params.ClassName}, create);
    } catch (...) {
        // An error kept by WM_CREATE is the real cause, and the one caught here only its
        // consequence, so the kept one is raised instead. The exchange clears it, so a later
        // failure cannot raise it again.
        if (FCreateError) std::rethrow_exception(std::exchange(FCreateError, nullptr));
        throw;
    }
}

void TForm::ChangeDpi(UINT dpi) {
    // FDpi changes before anything else because ApplyDpi reads the new value through Dpi(). On
    // WM_CREATE it already holds this value, so old and new are equal.
    const UINT old = std::exchange(FDpi, dpi);
    FRequiredClientSize = SIZE{};  // measured again at the new DPI by Layout
    // The old font and icons go when this returns, once the controls and
    // the window have the new ones.
    const base::UniqueHfont oldFont =
        std::exchange(FFont, base::UniqueHfont(CreateScaledFont(kFormFont, dpi)));
    const base::UniqueHicon oldBig = std::exchange(FBigIcon, LoadFormIcon(FIconId, Scale(32, dpi)));
    const base::UniqueHicon oldSmall =
        std::exchange(FSmallIcon, LoadFormIcon(FIconId, Scale(16, dpi)));
    // Without WindowIcon the icons are still loaded, for the form's own use through BigIcon() and
    // SmallIcon().
    if (FWindowIcon) {
        ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FBigIcon.get()));
        ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL,
                       reinterpret_cast<LPARAM>(FSmallIcon.get()));
    }
    ApplyDpi(old);
}

void TForm::ShowModal(HWND focus) {
    // Cleared on each showing, so a form can be shown again; an EndModal called before this point
    // has no effect.
    FModalEnded = false;
    const TOwnerDisabled disabled(FOwner);
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetFocus(focus);
    FApp.RunModal([this] { return FModalEnded || Handle() == nullptr; });
    // The owner takes the activation back before the form disappears.
    if (FOwner != nullptr) ::EnableWindow(FOwner, TRUE);
    // The handle is null when the window was destroyed during the loop. Otherwise the form is only
    // hidden, so its controls can still be read and it can be shown again.
    if (Handle() != nullptr) ::ShowWindow(Handle(), SW_HIDE);
}

void TForm::SetFontOfChildren() const {
    ::EnumChildWindows(Handle(), &SetFontOfChild, reinterpret_cast<LPARAM>(Font()));
}

bool TForm::RequireClientSize(SIZE size) {
    // Stored before the window is resized, because SetWindowPos sends WM_GETMINMAXINFO and WM_SIZE
    // before it returns, and both use the new requirement.
    FRequiredClientSize = size;
    RECT client{};
    ::GetClientRect(Handle(), &client);
    // A minimized form is not resized, but the requirement stays in force for later.
    if (::IsIconic(Handle()) || (client.right >= size.cx && client.bottom >= size.cy)) return false;
    // Each side only grows: a client area of 400 by 200 that needs 300 by 250 becomes 400 by 250.
    // The resulting WM_SIZE runs Layout inside this call, so a caller that gets true can stop.
    const SIZE outer =
        OuterSizeFor(SIZE{std::max(client.right, size.cx), std::max(client.bottom, size.cy)},
                     FStyle, FExStyle, FHasMenu, FDpi);
    ::SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void TForm::BindCommand(int id, std::function<void()> handler) {
    FCommands[id] = std::move(handler);
}

void TForm::BindClose(std::function<void()> handler) {
    // Copied here first and moved on the next line; the other order would leave FClose empty.
    FClose = handler;
    BindCommand(IDCANCEL, std::move(handler));
}

bool TForm::RunCommand(int id) {
    const auto found = FCommands.find(id);
    // An empty function bound to an id counts as no handler, since calling it would throw.
    if (found == FCommands.end() || !found->second) return false;
    const std::function<void()> handler = found->second;  // the table may change meanwhile
    handler();
    return true;
}

void TForm::RunLater(std::function<void()> task) {
    FTasks.push_back(std::move(task));
    // Only the first task in an empty queue posts a message; those added before it arrives run
    // with it, so three tasks need one kRunTasks.
    if (FTasks.size() == 1) ::PostMessageW(Handle(), kRunTasks, 0, 0);
}

void TForm::RunTasks() {
    // The queue is emptied before any task runs. A task that calls RunLater therefore starts a new
    // queue with its own message, and does not change the vector being walked.
    std::vector<std::function<void()>> tasks = std::exchange(FTasks, {});
    for (const std::function<void()>& task : tasks) task();
}

void TForm::FormClosing() {
    if (FClose)
        FClose();
    else
        DestroyHandle();
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    MessageArrived(message);
    switch (message) {
    case WM_CREATE:
        // A form without all its controls is not made: the error goes to
        // CreateForm's caller.
        try {
            // Known before CreateControls, so that it can already use Dpi().
            FDpi = DpiOf(Handle());
            FApp.AddDialogWindow(Handle());
            CreateControls();
            ChangeDpi(FDpi);
            if (!::IsIconic(Handle())) Layout();
            FormCreated();
        } catch (...) {
            // The exception must not pass through the Windows code that called this procedure, so
            // it is kept for CreateForm. Answering -1 makes Windows destroy the window and fail
            // its creation.
            FCreateError = std::current_exception();
            return -1;
        }
        return 0;
    case WM_DPICHANGED: {
        // The new font and DPI come first, because the resize below may send WM_SIZE and so run
        // Layout with them.
        ChangeDpi(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // If the suggested rectangle leaves the size unchanged no WM_SIZE comes, yet the controls
        // still need placing for the new DPI.
        Layout();
        return 0;
    }
    case WM_SIZE: {
        const bool minimized = wParam == SIZE_MINIMIZED;
        if (!minimized) Layout();
        FormResized(minimized);
        return 0;
    }
    case WM_CLOSE: FormClosing(); return 0;
    case WM_PAINT: {
        const UniquePaintDc paint(Handle());
        if (paint) FormPaint(paint.get());
        return 0;
    }
    case WM_INITMENUPOPUP: MenuOpening(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_GETMINMAXINFO: {
        // The larger figure counts on each side. At 144 dpi a minimum of 300 by 200 scales to 450
        // by 300; with 500 by 280 required, the result is 500 by 300.
        const SIZE client{
            std::max<LONG>(Scale(FMinimumClientSize.cx, FDpi), FRequiredClientSize.cx),
            std::max<LONG>(Scale(FMinimumClientSize.cy, FDpi), FRequiredClientSize.cy)};
        if (client.cx == 0 && client.cy == 0) return DefaultMessage(message, wParam, lParam);
        const SIZE minimum = OuterSizeFor(client, FStyle, FExStyle, FHasMenu, FDpi);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
        return 0;
    }
    // A command no control sent: a menu item, an accelerator, or Enter and
    // Escape standing for a button a panel holds.
    case WM_COMMAND:
        // A non-zero lParam means a control sent the command, and the command table is not
        // consulted for it.
        if (lParam == 0) RunCommand(LOWORD(wParam));
        return 0;
    case kRunTasks: RunTasks(); return 0;
    // The modal loops of menus and of moving and sizing: the application
    // leaves their time out of its event pump.
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE: FApp.EnterModal(); return DefaultMessage(message, wParam, lParam);
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE: FApp.LeaveModal(); return DefaultMessage(message, wParam, lParam);
    case WM_DESTROY:
        // Called first, while the form is still registered with the application and its tasks are
        // still queued.
        FormDestroying();
        FApp.RemoveDialogWindow(Handle());
        // Windows discards a kRunTasks still waiting for a destroyed window. Tasks left in the
        // queue would keep RunLater from posting again if the form were created anew.
        FTasks.clear();
        if (FApp.MainWindow() == Handle()) {
            FApp.SetMainWindow(nullptr);
            ::PostQuitMessage(0);
        }
        return 0;
    default: return DefaultMessage(message, wParam, lParam);
    }
}

}  // namespace win32
