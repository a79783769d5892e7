// Popup menus made for one showing.
//
// Error model: nothing here throws; a menu that cannot be made shows nothing
// and chooses nothing.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace win32 {

struct TMenuEntry {
    int Id;
    const wchar_t* Caption;  // nullptr: a separator line
    bool Enabled = true;     // otherwise grayed
};

inline constexpr TMenuEntry kMenuSeparator{0, nullptr, false};

// Shows a popup menu of the entries at `at` (screen coordinates) for owner,
// waits until it closes and returns the id chosen, 0 when none was. The
// menu is gone before it returns.
int ChooseFromPopupMenu(HWND owner, POINT at, std::initializer_list<TMenuEntry> entries);

}  // namespace win32
