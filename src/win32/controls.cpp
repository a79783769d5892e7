#include "win32/controls.h"

#include <vector>

#include "base/app_error.h"
#include "win32/scoped_gdi.h"
#include "win32/window.h"

namespace win32 {

HWND CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                   HWND parent, int id) {
    const HWND made =
        ::CreateWindowExW(exStyle, className, text.c_str(), style | WS_CHILD, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (made == nullptr)
        throw base::EAppError(std::wstring(L"Can not create the control ") + className);
    return made;
}

SIZE MeasureText(HWND window, HFONT font, const std::wstring& text) {
    const UniqueWindowDc dc(window);
    SIZE size{};
    if (!dc) return size;
    const UniqueSelectedObject selected(dc.get(), font);
    ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void TControl::SetBounds(int x, int y, int width, int height) const {
    ::SetWindowPos(handle_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TControl::Bounds() const {
    RECT r{};
    ::GetWindowRect(handle_, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int TControl::Width() const {
    RECT r{};
    ::GetWindowRect(handle_, &r);
    return r.right - r.left;
}

std::wstring TControl::Text() const {
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(::GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return text;
}

TButton TButton::Create(HWND parent, int id, const std::wstring& text, DWORD style) {
    return TButton(CreateControl(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | style, 0,
                                 text, parent, id));
}

TEdit TEdit::Create(HWND parent, int id, const std::wstring& text, DWORD style) {
    return TEdit(CreateControl(WC_EDITW, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | style,
                               WS_EX_CLIENTEDGE, text, parent, id));
}

TLabel TLabel::Create(HWND parent, int id, const std::wstring& text, DWORD style) {
    return TLabel(CreateControl(WC_STATICW, WS_VISIBLE | SS_NOPREFIX | style, 0, text, parent, id));
}

TImage TImage::Create(HWND parent, int id) {
    return TImage(
        CreateControl(WC_STATICW, WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 0, L"", parent, id));
}

void TImage::SetIcon(HICON icon) const {
    ::SendMessageW(handle_, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

TStatusBar TStatusBar::Create(HWND parent, int id) {
    const TStatusBar bar(CreateControl(STATUSCLASSNAMEW, WS_VISIBLE, 0, L"", parent, id));
    const int parts[] = {-1};  // one part, the whole width
    ::SendMessageW(bar.Handle(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    return bar;
}

TListView TListView::Create(HWND parent, int id, DWORD style) {
    return TListView(CreateControl(WC_LISTVIEWW, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | style,
                                   WS_EX_CLIENTEDGE, L"", parent, id));
}

TToolTip TToolTip::Create(HWND owner) {
    return TToolTip(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                      Instance(), nullptr));
}

void TToolTip::AddTool(HWND owner, HWND tool, const std::wstring& text) const {
    if (handle_ == nullptr) return;
    std::wstring copy = text;  // the message takes a writable text
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = copy.data();
    ::SendMessageW(handle_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void TButton::SetImage(HBITMAP image) const {
    ::SendMessageW(handle_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
}

HBITMAP TButton::Image() const {
    return reinterpret_cast<HBITMAP>(::SendMessageW(handle_, BM_GETIMAGE, IMAGE_BITMAP, 0));
}

void TStatusBar::SetText(const std::wstring& text) const {
    ::SendMessageW(handle_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring TStatusBar::Text() const {
    const LRESULT length = LOWORD(::SendMessageW(handle_, SB_GETTEXTLENGTHW, 0, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(handle_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void TListView::AddColumn(int index, const std::wstring& caption, int width) const {
    std::wstring text = caption;
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = text.data();
    column.cx = width;
    column.iSubItem = index;
    ::SendMessageW(handle_, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

void TListView::SetColumnWidth(int index, int width) const {
    ::SendMessageW(handle_, LVM_SETCOLUMNWIDTH, index, MAKELPARAM(width, 0));
}

int TListView::ColumnWidth(int index) const {
    return static_cast<int>(::SendMessageW(handle_, LVM_GETCOLUMNWIDTH, index, 0));
}

void TListView::SetItemCount(size_t count) const {
    ::SendMessageW(handle_, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

size_t TListView::ItemCount() const {
    return static_cast<size_t>(::SendMessageW(handle_, LVM_GETITEMCOUNT, 0, 0));
}

bool TListView::IsSelected(size_t index) const {
    return (::SendMessageW(handle_, LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void TListView::SetItemState(int index, UINT state, UINT mask) const {
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    ::SendMessageW(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item));
}

size_t TListView::SelectedCount() const {
    return static_cast<size_t>(::SendMessageW(handle_, LVM_GETSELECTEDCOUNT, 0, 0));
}

int TListView::FocusedIndex() const {
    return static_cast<int>(
        ::SendMessageW(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

int TListView::NextSelected(int after) const {
    return static_cast<int>(
        ::SendMessageW(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(after), LVNI_SELECTED));
}

DWORD TListView::ExtendedStyle() const {
    return static_cast<DWORD>(::SendMessageW(handle_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

void TListView::SetExtendedStyle(DWORD mask, DWORD style) const {
    ::SendMessageW(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style);
}

void TListView::Scroll(int dx, int dy) const { ::SendMessageW(handle_, LVM_SCROLL, dx, dy); }

RECT TListView::ItemBounds(size_t index) const {
    RECT r{};
    r.left = LVIR_BOUNDS;
    ::SendMessageW(handle_, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

}  // namespace win32
