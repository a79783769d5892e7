#include "win32/form.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace win32 {
namespace {

// Restores the owner's input when a modal form ends, however it ends.
class TOwnerDisabled {
public:
    explicit TOwnerDisabled(HWND owner) : owner_(owner) {
        if (owner_ != nullptr) ::EnableWindow(owner_, FALSE);
    }
    ~TOwnerDisabled() {
        if (owner_ != nullptr) ::EnableWindow(owner_, TRUE);
    }
    TOwnerDisabled(const TOwnerDisabled&) = delete;
    TOwnerDisabled& operator=(const TOwnerDisabled&) = delete;

private:
    HWND owner_;
};

base::UniqueHicon LoadFormIcon(int id, int size) {
    if (id == 0) return base::UniqueHicon();
    return base::UniqueHicon(static_cast<HICON>(
        ::LoadImageW(Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0)));
}

}  // namespace

void TForm::CreateForm(const TFormParams& params) {
    owner_ = params.Owner;
    iconId_ = params.IconId;
    windowIcon_ = params.WindowIcon;
    const UINT dpi = params.Owner != nullptr ? DpiOf(params.Owner) : SystemDpi();
    const SIZE scaled{Scale(params.Size.cx, dpi), Scale(params.Size.cy, dpi)};
    const SIZE outer = params.SizeIsClient ? OuterSizeFor(scaled, params.Style, params.ExStyle,
                                                          params.Menu != nullptr, dpi)
                                           : scaled;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    TCreateParams create;
    create.ExStyle = params.ExStyle;
    create.Style = params.Style;
    create.Caption = params.Caption;
    create.X = work.left + std::max(0L, (work.right - work.left - outer.cx) / 2);
    create.Y = work.top + std::max(0L, (work.bottom - work.top - outer.cy) / 2);
    create.Width = outer.cx;
    create.Height = outer.cy;
    create.Parent = params.Owner;
    create.MenuOrId = params.Menu;
    try {
        CreateHandle(TWindowClass{params.ClassName}, create);
    } catch (...) {
        if (createError_) std::rethrow_exception(std::exchange(createError_, nullptr));
        throw;
    }
}

void TForm::ChangeDpi(UINT dpi) {
    const UINT old = std::exchange(dpi_, dpi);
    // The old font and icons go when this returns, once the controls and
    // the window have the new ones.
    const base::UniqueHfont oldFont =
        std::exchange(font_, base::UniqueHfont(CreateScaledFont(kFormFont, dpi)));
    const base::UniqueHicon oldBig = std::exchange(bigIcon_, LoadFormIcon(iconId_, Scale(32, dpi)));
    const base::UniqueHicon oldSmall =
        std::exchange(smallIcon_, LoadFormIcon(iconId_, Scale(16, dpi)));
    if (windowIcon_) {
        ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
        ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL,
                       reinterpret_cast<LPARAM>(smallIcon_.get()));
    }
    ApplyDpi(old);
}

void TForm::ShowModal(HWND focus) {
    modalEnded_ = false;
    const TOwnerDisabled disabled(owner_);
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetFocus(focus);
    app_.RunModal([this] { return modalEnded_ || Handle() == nullptr; });
    // The owner takes the activation back before the form disappears.
    if (owner_ != nullptr) ::EnableWindow(owner_, TRUE);
    if (Handle() != nullptr) ::ShowWindow(Handle(), SW_HIDE);
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // A form without all its controls is not made: the error goes to
        // CreateForm's caller.
        try {
            dpi_ = DpiOf(Handle());
            app_.AddDialogWindow(Handle());
            CreateControls();
            ChangeDpi(dpi_);
            Layout();
        } catch (...) {
            createError_ = std::current_exception();
            return -1;
        }
        return 0;
    case WM_DPICHANGED: {
        ChangeDpi(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_DESTROY: app_.RemoveDialogWindow(Handle()); return 0;
    default: return DefaultMessage(message, wParam, lParam);
    }
}

}  // namespace win32
