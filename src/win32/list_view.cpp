/*
 * Wraps a report-view list control. Calls become messages to FHandle, so Create has to run first;
 * the control's notifications come back through Reflect, which hands them to the bound callbacks.
 * Selection notifications go through DecodeSelectionChange, unless FQuiet holds them back.
 * FDrawingHeld counts nested holds on drawing, so that a bulk change such as SelectOnly repaints
 * once, at its end.
 */
#include <windowsx.h>

#include <algorithm>

#include "win32/list_view.h"
#include "win32/dpi.h"

namespace win32 {

void TListView::Create(HWND parent, int id, DWORD style) {
    Attach(CreateControl(WC_LISTVIEWW, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | style,
                         WS_EX_CLIENTEDGE, L"", parent, id));
}

void TListView::AddColumn(int index, const std::wstring& caption, int width) const {
    // LVCOLUMNW takes a pointer to writable text, so the const caption is copied first.
    std::wstring text = caption;
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = text.data();
    column.cx = width;
    column.iSubItem = index;
    ::SendMessageW(FHandle, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

void TListView::SetColumnWidth(int index, int width) const {
    ::SendMessageW(FHandle, LVM_SETCOLUMNWIDTH, index, MAKELPARAM(width, 0));
}

int TListView::ColumnWidth(int index) const {
    return static_cast<int>(::SendMessageW(FHandle, LVM_GETCOLUMNWIDTH, index, 0));
}

void TListView::SetItemCount(size_t count) const {
    ::SendMessageW(FHandle, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

size_t TListView::ItemCount() const {
    return static_cast<size_t>(::SendMessageW(FHandle, LVM_GETITEMCOUNT, 0, 0));
}

bool TListView::IsSelected(size_t index) const {
    return (::SendMessageW(FHandle, LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void TListView::SetItemState(int index, UINT state, UINT mask) const {
    // The control sets every row's state one by one, each asking to be drawn.
    std::optional<TDrawingHeld> held;
    // For a single row `held` stays empty. For -1 it lives until the function returns, past the
    // message, and only then lets the list draw.
    if (index == -1) held.emplace(*this);
    LVITEMW item{};
    item.state = state;
    // Only bits in the mask change: state 0 with mask LVIS_SELECTED deselects and leaves the focus
    // alone.
    item.stateMask = mask;
    ::SendMessageW(FHandle, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item));
}

void TListView::SelectAll() const {
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    // A list of owner data takes the state for every row at once but does
    // not always draw it: the rows on show are drawn again.
    ::InvalidateRect(FHandle, nullptr, FALSE);
}

TListView::TDrawingHeld::TDrawingHeld(const TListView& list) : FList(list) {
    // Only the step from 0 to 1 stops drawing. SelectOnly holds once (1) and its SetItemState(-1)
    // holds again (2); the inner release goes back to 1 and draws nothing, the outer one reaches 0
    // and repaints.
    if (FList.FDrawingHeld++ == 0) ::SendMessageW(FList.FHandle, WM_SETREDRAW, FALSE, 0);
}

TListView::TDrawingHeld::~TDrawingHeld() {
    if (--FList.FDrawingHeld != 0) return;
    ::SendMessageW(FList.FHandle, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(FList.FHandle, nullptr, FALSE);
}

size_t TListView::SelectedCount() const {
    return static_cast<size_t>(::SendMessageW(FHandle, LVM_GETSELECTEDCOUNT, 0, 0));
}

int TListView::FocusedIndex() const {
    return static_cast<int>(
        ::SendMessageW(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// The search leaves out `after` itself, so a loop can pass back each result: with rows 2 and 5
// selected, -1 gives 2, 2 gives 5 and 5 gives -1.
int TListView::NextSelected(int after) const {
    return static_cast<int>(
        ::SendMessageW(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(after), LVNI_SELECTED));
}

DWORD TListView::ExtendedStyle() const {
    return static_cast<DWORD>(::SendMessageW(FHandle, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

void TListView::SetExtendedStyle(DWORD mask, DWORD style) const {
    ::SendMessageW(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style);
}

void TListView::Scroll(int dx, int dy) const { ::SendMessageW(FHandle, LVM_SCROLL, dx, dy); }

RECT TListView::ItemBounds(size_t index) const {
    RECT r{};
    // LVM_GETITEMRECT reads from `left` which part of the row is wanted, then overwrites it with
    // the rectangle.
    r.left = LVIR_BOUNDS;
    ::SendMessageW(FHandle, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

int TListView::RowHeight() const {
    // Row 0 is the one measured, so an empty list has no height to give; check for 0 before
    // dividing by it.
    if (ItemCount() == 0) return 0;
    const RECT row = ItemBounds(0);
    return row.bottom - row.top;
}

void TListView::EnsureVisible(size_t index) const {
    ::SendMessageW(FHandle, LVM_ENSUREVISIBLE, index, FALSE);
}

int TListView::TopIndex() const {
    return static_cast<int>(::SendMessageW(FHandle, LVM_GETTOPINDEX, 0, 0));
}

int TListView::VisibleRowCount() const {
    return static_cast<int>(::SendMessageW(FHandle, LVM_GETCOUNTPERPAGE, 0, 0));
}

HWND TListView::Header() const {
    return reinterpret_cast<HWND>(::SendMessageW(FHandle, LVM_GETHEADER, 0, 0));
}

void TListView::SetSortArrow(int column, TSortDirection direction) const {
    const HWND header = Header();
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        // Only the format is read and written back, which leaves the column's text and width
        // untouched.
        item.mask = HDI_FORMAT;
        if (!::SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item))) continue;
        // Both arrows are cleared on every column and one is added back on the sorted column
        // alone; the other format bits, such as alignment, are kept.
        int format = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column && direction == TSortDirection::sdAscending) format |= HDF_SORTUP;
        if (i == column && direction == TSortDirection::sdDescending) format |= HDF_SORTDOWN;
        if (format == item.fmt) continue;
        item.fmt = format;
        ::SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
}

std::optional<LRESULT> TListView::Reflect(UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_CONTEXTMENU) {
        // These macros keep the sign: screen coordinates are negative on a monitor left of or
        // above the primary one, and the keyboard's request arrives as -1, -1.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (at.x == -1 && at.y == -1) at = KeyboardMenuPoint();
        if (OnContextMenu) OnContextMenu(at);
        return 0;
    }
    if (message != WM_NOTIFY) return std::nullopt;
    const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
    switch (header.code) {
    case LVN_GETDISPINFOW:
        // The callback gets the control's own item by reference, so what it writes there is the
        // answer.
        if (OnGetDisplayInfo) OnGetDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
        return 0;
    case LVN_GETINFOTIPW:
        if (OnGetInfoTip) OnGetInfoTip(*reinterpret_cast<NMLVGETINFOTIPW*>(lParam));
        return 0;
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED: {
        // Checked before decoding: a quiet list still answers the notification but tells nobody.
        if (FQuiet) return 0;
        const TListSelectionChange change = DecodeSelectionChange(header, lParam);
        if (change.Kind != TListSelectionChange::scNone && OnSelectionChange)
            OnSelectionChange(change);
        return 0;
    }
    case LVN_COLUMNCLICK:
        if (OnColumnClick) OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        return 0;
    case LVN_KEYDOWN:
        if (OnKeyDown) OnKeyDown(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
        return 0;
    case NM_CUSTOMDRAW: return CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
    case LVN_ODFINDITEMW:
        // Unbound must answer -1, since 0 would mean that row 0 matches.
        return OnFindItem ? OnFindItem(*reinterpret_cast<const NMLVFINDITEMW*>(lParam)) : -1;
    default: return std::nullopt;
    }
}

TListSelectionChange TListView::DecodeSelectionChange(const NMHDR& header, LPARAM lParam) const {
    int from = -1, to = -1;
    switch (header.code) {
    case LVN_ITEMCHANGED: {
        const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The XOR leaves the bits that changed. When a row only gains the focus, old 0 and new
        // LVIS_FOCUSED differ, but not in LVIS_SELECTED, so no selection change is reported.
        if ((change.uChanged & LVIF_STATE) == 0 ||
            ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) == 0)
            return {};
        if (change.iItem < 0) return {};  // every row at once: no single row
        from = to = change.iItem;
        break;
    }
    case LVN_ODSTATECHANGED: {
        const auto& change = *reinterpret_cast<const NMLVODSTATECHANGE*>(lParam);
        if (((change.uOldState ^ change.uNewState) & LVIS_SELECTED) == 0) return {};
        from = change.iFrom;
        to = change.iTo;
        break;
    }
    default: return {};
    }
    // A range of one row counts as that row: 7 to 7 gives scRow with Row 7, while 3 to 9 gives
    // scRange, whose Row means nothing.
    if (from == to && from >= 0) {
        if (static_cast<size_t>(from) >= ItemCount()) return {};
        return {TListSelectionChange::scRow, static_cast<size_t>(from)};
    }
    return {TListSelectionChange::scRange, 0};
}

// Asks for each row's drawing only while rows are coloured, and gives the
// row the colour OnRowTextColor names.
LRESULT TListView::CustomDraw(NMLVCUSTOMDRAW& draw) const {
    if (!OnRowTextColor) return CDRF_DODEFAULT;
    switch (draw.nmcd.dwDrawStage) {
    // Each reply asks for the next stage: the list's prepaint asks for rows, a row's prepaint asks
    // for its cells, and a cell's ends the chain.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        // Each cell: a list may set the colours afresh for every column.
        const COLORREF color = OnRowTextColor(static_cast<size_t>(draw.nmcd.dwItemSpec));
        if (color != CLR_DEFAULT) draw.clrText = color;
        return (draw.nmcd.dwDrawStage & CDDS_SUBITEM) ? CDRF_DODEFAULT : CDRF_NOTIFYSUBITEMDRAW;
    }
    default: return CDRF_DODEFAULT;
    }
}

void TListView::SelectOnly(const std::vector<size_t>& rows) {
    const TDrawingHeld held(*this);
    // The former value is put back at the end, so a list that was already quiet stays quiet.
    const bool quiet = FQuiet;
    SetQuiet(true);
    SetItemState(-1, 0, LVIS_SELECTED);
    // The bound is tested before the cast to int: a huge row number could otherwise turn into -1,
    // which selects every row.
    const size_t count = ItemCount();
    for (const size_t row : rows)
        if (row < count) SetItemState(static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    SetQuiet(quiet);
}

// Below the focused row, a little in from its left, or the list's corner.
POINT TListView::KeyboardMenuPoint() const {
    const int focused = FocusedIndex();
    // The sign is tested first, because -1 cast to size_t would be a huge index.
    const bool onRow = focused >= 0 && static_cast<size_t>(focused) < ItemCount();
    RECT row{};
    if (onRow) row = ItemBounds(static_cast<size_t>(focused));
    // Without a focused row the rectangle stays zero, which puts the point at the client area's
    // top left. It is in client coordinates until ClientToScreen converts it.
    POINT at{row.left + Scale(16, DpiOf(FHandle)), onRow ? row.bottom : 0};
    ::ClientToScreen(FHandle, &at);
    return at;
}

// The initializers run in the order the fields are declared, and SelectObject needs FDc, so FDc
// must stay declared before FOldFont. The table has an entry for each of the 65536 code units;
// make one object for many texts, not one per text.
TTextWidths::TTextWidths(HWND window)
    : FWindow(window),
      FDc(::GetDC(window)),
      FOldFont(
          ::SelectObject(FDc, reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0)))),
      FWidths(0x10000, -1) {}

TTextWidths::~TTextWidths() {
    ::SelectObject(FDc, FOldFont);
    ::ReleaseDC(FWindow, FDc);
}

int TTextWidths::Of(std::wstring_view text) {
    int sum = 0;
    for (const wchar_t c : text) {
        // The cast keeps the index within 0 to 65535. `width` refers to the table's entry, so
        // assigning it fills the cache: "aab" asks the font twice and adds three widths.
        int& width = FWidths[static_cast<unsigned short>(c)];
        if (width < 0) {
            INT asked = 0;
            // A failed call is stored as 0, not -1, so the character is not asked for again.
            width = ::GetCharWidth32W(FDc, c, c, &asked) ? asked : 0;
        }
        sum += width;
    }
    return sum;
}

void SetDisplayText(LVITEMW& item, std::wstring_view text) {
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
    // One place is kept for the terminator: with cchTextMax 260, a text of 300 is cut to 259
    // characters and the NUL goes to index 259.
    const size_t count = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::copy_n(text.data(), count, item.pszText);
    item.pszText[count] = L'\0';
}

}  // namespace win32
