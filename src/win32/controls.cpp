/*
 * Wraps the handles of standard controls in thin objects and routes each notification a parent
 * window receives back to the object whose control sent it. Child controls are made through
 * CreateControl; those with events then go through Attach, which stores the object's address as a
 * property of the window. Later ReflectToControl works out the sender, reads that property and
 * calls the virtual Reflect. An empty answer at any stage leaves the message to the parent. The
 * objects never destroy their windows, so a handle here may outlive the control it names.
 */
#include "win32/controls.h"

#include <windowsx.h>

#include <vector>

#include "base/app_error.h"
#include "win32/scoped_gdi.h"
#include "win32/text_fit.h"
#include "win32/window.h"

namespace win32 {

// WS_CHILD is added here, so a style passed in need not have it. For a child window the menu
// parameter carries the control's id, which WM_COMMAND later returns in LOWORD(wParam).
HWND CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                   HWND parent, int id) {
    const HWND made =
        ::CreateWindowExW(exStyle, className, text.c_str(), style | WS_CHILD, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    // Throwing here means that the Create functions can attach or wrap the returned handle without
    // testing it.
    if (made == nullptr)
        throw base::EAppError(base::TMessage(base::TMessageId::miCannotCreateControl, {className}));
    return made;
}

SIZE MeasureText(HWND window, HFONT font, const std::wstring& text) {
    const UniqueWindowDc dc(window);
    SIZE size{};
    // Without a DC the answer is 0 by 0, not an error.
    if (!dc) return size;
    // Declared after dc, so it is destroyed first, while the DC is still held.
    const UniqueSelectedObject selected(dc.get(), font);
    ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void TControl::SetBounds(int x, int y, int width, int height) const {
    ::SetWindowPos(FHandle, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TControl::Bounds() const {
    // The rectangle is treated as two points and moved from screen to parent coordinates. With the
    // parent's client origin at screen (100, 50), a control at (110, 70)-(185, 95) becomes (10,
    // 20)-(85, 45).
    RECT r{};
    ::GetWindowRect(FHandle, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(FHandle), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int TControl::Width() const {
    RECT r{};
    ::GetWindowRect(FHandle, &r);
    return r.right - r.left;
}

std::wstring TControl::Text() const {
    // The extra character is room for the terminator. The reported length may exceed the real one,
    // so the count of characters actually copied decides the final size: "Close" takes a buffer of
    // 6 and ends with 5.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(FHandle)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(::GetWindowTextW(FHandle, text.data(), static_cast<int>(text.size()))));
    return text;
}

namespace {

// The property that names a control's object with its handle.
constexpr wchar_t kControlProperty[] = L"OrvaneControl";

// The window a notification comes from, for the messages reflected.
HWND SenderOf(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // For these messages lParam is the control's handle. A menu item or an accelerator sends
    // WM_COMMAND with lParam 0, which comes out as null: no sender.
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY: return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    // Here wParam is the window that was clicked. It is the parent itself when the click fell on
    // its own area, and then there is no control to ask.
    case WM_CONTEXTMENU: {
        const HWND from = reinterpret_cast<HWND>(wParam);
        return from != parent ? from : nullptr;
    }
    default: return nullptr;
    }
}

}  // namespace

TEventControl::~TEventControl() {
    // The window may already have gone with its parent, or another object may have attached to it
    // since, so only a property that still names this object is removed. Left in place, it would
    // have ReflectToControl call an object that no longer exists.
    if (FHandle != nullptr && ::IsWindow(FHandle) &&
        ::GetPropW(FHandle, kControlProperty) == static_cast<HANDLE>(this))
        ::RemovePropW(FHandle, kControlProperty);
}

std::optional<LRESULT> TEventControl::Reflect(UINT, WPARAM, LPARAM) { return std::nullopt; }

// The address stored is that of the TEventControl, the type ReflectToControl casts back to.
// Notifications sent while the window is still being created come before this call, find no
// property and stay with the parent.
void TEventControl::Attach(HWND handle) {
    FHandle = handle;
    ::SetPropW(FHandle, kControlProperty, static_cast<HANDLE>(this));
}

std::optional<LRESULT> ReflectToControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND sender = SenderOf(parent, message, wParam, lParam);
    if (sender == nullptr) return std::nullopt;
    auto* control = static_cast<TEventControl*>(::GetPropW(sender, kControlProperty));
    // A window can still name an object that has since attached to another control; its
    // notifications are then left to the parent.
    if (control == nullptr || control->Handle() != sender) return std::nullopt;
    return control->Reflect(message, wParam, lParam);
}

void TButton::Create(HWND parent, int id, const std::wstring& text, DWORD style) {
    Attach(CreateControl(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | style, 0, text,
                         parent, id));
}

void TButton::Click() const {
    // This path bypasses the control, which itself ignores clicks while disabled, so the enabled
    // state is tested here and not in Reflect.
    if (Enabled() && OnClick) OnClick();
}

std::optional<LRESULT> TButton::Reflect(UINT message, WPARAM wParam, LPARAM) {
    // HIWORD(wParam) is the notification code. A click counts as answered even when OnClick is
    // empty.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return std::nullopt;
    if (OnClick) OnClick();
    return 0;
}

TEdit TEdit::Create(HWND parent, int id, const std::wstring& text, DWORD style) {
    return TEdit(CreateControl(WC_EDITW, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | style,
                               WS_EX_CLIENTEDGE, text, parent, id));
}

void TLabel::Create(HWND parent, int id, const std::wstring& text, DWORD style) {
    Attach(CreateControl(WC_STATICW, WS_VISIBLE | SS_NOPREFIX | style, 0, text, parent, id));
}

void TLabel::SetColor(COLORREF color) {
    FColor = color;
    ::InvalidateRect(FHandle, nullptr, TRUE);
}

void TLabel::SetSystemColor(int index) {
    // An explicit colour takes precedence in Reflect, so it must be cleared for the system index
    // to take effect.
    FColor.reset();
    FSystemColor = index;
    ::InvalidateRect(FHandle, nullptr, TRUE);
}

std::optional<LRESULT> TLabel::Reflect(UINT message, WPARAM wParam, LPARAM) {
    // -1 stands for no system colour, because 0 is itself a valid index.
    if (message != WM_CTLCOLORSTATIC || (!FColor && FSystemColor < 0)) return std::nullopt;
    const HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, FColor ? *FColor : ::GetSysColor(FSystemColor));
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    // A system colour brush belongs to Windows and must not be deleted. It matches the text
    // background set above, so the text shows no box of another colour.
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}

SIZE TLabel::TextSize() const { return TextExtent(FHandle, Text(), false); }

TImage TImage::Create(HWND parent, int id) {
    return TImage(
        CreateControl(WC_STATICW, WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 0, L"", parent, id));
}

void TImage::SetIcon(HICON icon) const {
    ::SendMessageW(FHandle, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

TStatusBar TStatusBar::Create(HWND parent, int id) {
    const TStatusBar bar(CreateControl(STATUSCLASSNAMEW, WS_VISIBLE, 0, L"", parent, id));
    const int parts[] = {-1};  // one part, the whole width
    ::SendMessageW(bar.Handle(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    return bar;
}

TToolTip TToolTip::Create(HWND owner) {
    // CreateControl does not fit here: it would add WS_CHILD to a popup and throw on failure.
    return TToolTip(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                      Instance(), nullptr));
}

void TToolTip::AddTool(HWND owner, HWND tool, const std::wstring& text) const {
    if (FHandle == nullptr) return;
    std::wstring copy = text;  // the message takes a writable text
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    // With this flag uId is read as the tool's window handle, not as a number the caller chose.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = copy.data();
    ::SendMessageW(FHandle, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void TButton::SetImage(HBITMAP image) const {
    ::SendMessageW(FHandle, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
}

int TButton::NeededWidth(UINT dpi) const { return ButtonWidthFor(FHandle, dpi); }

HBITMAP TButton::Image() const {
    return reinterpret_cast<HBITMAP>(::SendMessageW(FHandle, BM_GETIMAGE, IMAGE_BITMAP, 0));
}

void TStatusBar::SetTwoParts(int firstRight) const {
    // Each entry is a part's right edge, and -1 means the bar's right end. With firstRight 200,
    // part 0 covers 0 to 200 and part 1 the rest.
    const int parts[] = {firstRight, -1};
    ::SendMessageW(FHandle, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

void TStatusBar::SetText(const std::wstring& text, int part) const {
    ::SendMessageW(FHandle, SB_SETTEXTW, static_cast<WPARAM>(part),
                   reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring TStatusBar::Text(int part) const {
    const WPARAM which = static_cast<WPARAM>(part);
    // The low word is the length and the high word the drawing style. SB_GETTEXTW is given no
    // buffer size, so the buffer must be sized from this length, plus the terminator, beforehand.
    const LRESULT length = LOWORD(::SendMessageW(FHandle, SB_GETTEXTLENGTHW, which, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(FHandle, SB_GETTEXTW, which, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace win32
