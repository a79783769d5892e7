// A user's clicks on a window, and what a list view shows, read as the user
// sees it: for the tests of windows (tests/win32 and tests/ui).
//
// Error model: posts and sends messages; a window that is gone takes none
// and reads as empty, and the test sees that nothing happened.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// A left click at a point of a window's client area, with the keys of
// wParam (MK_SHIFT, MK_CONTROL) down. The release is posted first: a list
// view's press waits for it.
void ClickAt(HWND window, POINT at, WPARAM keys = 0);

// A click on the middle of a header's item `column` (run the messages after).
void ClickHeaderItem(HWND header, int column);

// The header's sort arrow on each of its items: "^" up, "v" down, "-" none.
std::string HeaderArrows(HWND header);

// The text a list view shows in a cell (up to 511 characters), in UTF-8.
std::string ListCellText(HWND list, int row, int column);

}  // namespace test_support
