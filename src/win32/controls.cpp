#include "win32/controls.h"

#include <vector>

#include "win32/app_error.h"
#include "win32/window.h"

namespace win32 {

HWND CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                   HWND parent, int id) {
    const HWND made = ::CreateWindowExW(exStyle, className, text.c_str(), style | WS_CHILD, 0, 0, 0, 0,
                                        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                        Instance(), nullptr);
    if (made == nullptr) throw EAppError(std::wstring(L"Can not create the control ") + className);
    return made;
}

namespace {

// A window's DC, handed back to that same window.
class TWindowDc {
public:
    explicit TWindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
    ~TWindowDc() {
        if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
    }
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

}  // namespace

SIZE MeasureText(HWND window, HFONT font, const std::wstring& text) {
    TWindowDc dc(window);
    SIZE size{};
    if (dc.get() == nullptr) return size;
    const HGDIOBJ old = ::SelectObject(dc.get(), font);
    ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc.get(), old);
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
    text.resize(static_cast<size_t>(::GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return text;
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
    ::SendMessageW(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

size_t TListView::SelectedCount() const {
    return static_cast<size_t>(::SendMessageW(handle_, LVM_GETSELECTEDCOUNT, 0, 0));
}

int TListView::FocusedIndex() const {
    return static_cast<int>(::SendMessageW(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

int TListView::NextSelected(int after) const {
    return static_cast<int>(::SendMessageW(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(after), LVNI_SELECTED));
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
