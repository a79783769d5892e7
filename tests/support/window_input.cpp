/*
 * Sends a window the messages of a click and reads sort arrows and cell texts back from common
 * controls, where a header click finds the item's rectangle first and then goes through the plain
 * click.
 */
#include "support/window_input.h"

#include <commctrl.h>

#include "support/scratch.h"

namespace test_support {

void ClickAt(HWND window, POINT at, WPARAM keys) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageW(window, WM_LBUTTONUP, keys, where);
    ::SendMessageW(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, where);
}

void ClickHeaderItem(HWND header, int column) {
    RECT r{};
    ::SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r));
    // The middle keeps clear of the dividers at the item's edges, where a press would start a
    // column resize instead of a sort.
    ClickAt(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

std::string HeaderArrows(HWND header) {
    std::string arrows;
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    // A failed count is 0 or -1, so the loop is skipped and the string stays empty.
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        arrows += (item.fmt & HDF_SORTUP) ? '^' : (item.fmt & HDF_SORTDOWN) ? 'v' : '-';
    }
    return arrows;
}

std::string ListCellText(HWND list, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
}

}  // namespace test_support
