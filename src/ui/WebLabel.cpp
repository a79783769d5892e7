/*
 * Turns a static control into a clickable link by subclassing it. Mouse messages reach the
 * subclass procedure, which tracks hovering and presses and calls the label's own handlers; a
 * completed click joins prefix and link and passes them to the application's shell opener. Changes
 * of underline, font or DPI all go through ApplyFont, which makes the font again and then has the
 * label measured and placed anew. The window must exist before the appearance is set, since
 * creating it resets colour, font height and link type.
 */
#include "ui/WebLabel.h"

#include <commctrl.h>
#include <windowsx.h>

#include <utility>

#include "win32/controls.h"

namespace ui {

std::wstring_view PrefixOf(TURLType type) {
    switch (type) {
    case TURLType::lnFile: return L"file://";
    case TURLType::lnFtp: return L"ftp://";
    case TURLType::lnGopher: return L"gopher://";
    case TURLType::lnHttp: return L"http://";
    case TURLType::lnHttps: return L"https://";
    case TURLType::lnMailto: return L"mailto:";
    case TURLType::lnNews: return L"news:";
    case TURLType::lnTelnet: return L"telnet:";
    case TURLType::lnWais: return L"wais:";
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return L"http://";
}

TWebLabel::TWebLabel(win32::TApplication& app, HWND parent, int id) : FApp(app) {
    Create(parent, id);
}

void TWebLabel::Create(HWND parent, int id) {
    // SS_NOTIFY is needed for the mouse: without it a static control answers hit tests as
    // transparent, and moves and clicks go to the parent.
    Attach(win32::CreateControl(WC_STATICW, WS_VISIBLE | SS_NOPREFIX | SS_LEFT | SS_NOTIFY, 0, L"",
                                parent, id));
    ::SetWindowSubclass(FHandle, &TWebLabel::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    FDpi = win32::DpiOf(parent);
    // A link's own look; the settings of the window that holds it follow.
    FColor = RGB(0, 0, 255);
    FUnderlined = true;
    FLinkTyp = TURLType::lnHttp;
    // At 96 dpi, 10 points are 10 * 96 / 72 = 13.3, rounded to 13 pixels.
    FFont.Height = -::MulDiv(10, win32::kDesignDpi, 72);  // 10 point
    ApplyFont();
}

TWebLabel::~TWebLabel() {
    // The subclass holds a raw pointer to this object, so it must go before the object does. The
    // window may already be gone, its handle then cleared by WM_NCDESTROY.
    if (::IsWindow(FHandle)) ::RemoveWindowSubclass(FHandle, &TWebLabel::SubclassProc, 1);
}

void TWebLabel::SetHover(bool hover) {
    FHover = hover;
    SetUnderlined(!hover);
}

void TWebLabel::SetCaption(const std::wstring& caption) {
    ::SetWindowTextW(FHandle, caption.c_str());
    // The label is as large as its text, so a new caption means a new size at the same place.
    Place(FX, FY, FDpi);
}

void TWebLabel::SetFont(const win32::TFontDesc& desc) {
    FFont = desc;
    ApplyFont();
}

void TWebLabel::SetColor(COLORREF color) {
    FColor = color;
    ::InvalidateRect(FHandle, nullptr, TRUE);
}

// The position is kept unscaled, so that repeated DPI changes start from the design figures and
// add up no rounding. The measured size is already in pixels and is not scaled again.
void TWebLabel::Place(int x, int y, UINT dpi) {
    FX = x;
    FY = y;
    FDpi = dpi;
    const SIZE size = win32::MeasureText(FHandle, FHfont.get(), win32::TControl(FHandle).Text());
    ::SetWindowPos(FHandle, nullptr, win32::Scale(x, dpi), win32::Scale(y, dpi), size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWebLabel::ChangeDpi(UINT dpi) {
    FDpi = dpi;
    ApplyFont();
}

void TWebLabel::MouseEnter() {
    if (FHover) SetUnderlined(true);
}

void TWebLabel::MouseLeave() {
    if (FHover) SetUnderlined(false);
}

void TWebLabel::Click() {
    std::wstring_view prefix = PrefixOf(FLinkTyp);
    if (FLink.empty()) {
        FLink = kDefaultWebAddress;
        prefix = PrefixOf(TURLType::lnHttp);
    }
    const std::wstring url = std::wstring(prefix) + FLink;
    FApp.Shell().Open(FApp.MainWindow(), url);
    if (OnLinkActivated) OnLinkActivated(url);
}

std::optional<LRESULT> TWebLabel::Reflect(UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_CTLCOLORSTATIC) return std::nullopt;
    const HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, FColor);
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    // A system colour brush belongs to Windows; nobody deletes it.
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}

void TWebLabel::SetUnderlined(bool underlined) {
    // Spares making a font when nothing changes, as when MouseEnter is called twice.
    if (FUnderlined == underlined) return;
    FUnderlined = underlined;
    ApplyFont();
}

void TWebLabel::ApplyFont() {
    win32::TFontDesc desc = FFont;
    desc.Underline = FUnderlined;
    base::UniqueHfont font(win32::CreateScaledFont(desc, FDpi));
    ::SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    FHfont = std::move(font);  // the old font goes once the label no longer uses it
    // Comes after the new font is stored, because Place measures the text with FHfont.
    Place(FX, FY, FDpi);
}

LRESULT CALLBACK TWebLabel::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<TWebLabel*>(data);
    try {
        switch (message) {
        // Returning TRUE ends the handling here, so the class cursor does not replace the hand.
        case WM_SETCURSOR: ::SetCursor(::LoadCursorW(nullptr, IDC_HAND)); return TRUE;
        case WM_MOUSEMOVE:
            if (!self->FTracking) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
                // A leave request serves once, so it is made again at the first move after each
                // WM_MOUSELEAVE. If it fails, the flag stays false and the next move tries again.
                self->FTracking = ::TrackMouseEvent(&track) != FALSE;
                self->MouseEnter();
            }
            break;
        case WM_MOUSELEAVE:
            self->FTracking = false;
            self->MouseLeave();
            return 0;
        // A click is a press and a release on the label: the press takes the
        // mouse, so that the release comes here wherever it happens.
        case WM_LBUTTONDOWN:
            self->FPressed = true;
            ::SetCapture(hwnd);
            return 0;
        case WM_LBUTTONUP: {
            // Read and cleared before the capture is released, since ReleaseCapture sends
            // WM_CAPTURECHANGED at once, which clears the flag too.
            const bool pressed = std::exchange(self->FPressed, false);
            if (::GetCapture() == hwnd) ::ReleaseCapture();
            RECT client{};
            ::GetClientRect(hwnd, &client);
            // With the mouse captured, a release left of or above the label has negative
            // coordinates, which these macros keep signed: a release at (-5, 3) falls outside and
            // is no click.
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (pressed && ::PtInRect(&client, at)) self->Click();
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window took the mouse, so a later release here no longer completes the
            // click.
            if (reinterpret_cast<HWND>(lParam) != hwnd) self->FPressed = false;
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(hwnd, &TWebLabel::SubclassProc, 1);
            self->FHandle = nullptr;
            break;
        default: break;
        }
    } catch (...) {
        // No exception may pass through the window procedure into Windows, so it is shown here.
        self->FApp.HandleCurrentException(::GetAncestor(hwnd, GA_ROOT));
        return 0;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace ui
