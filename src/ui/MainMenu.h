// The main window's menu bar: "E&xit", the "&Settings" drop-down and
// "&About". The commands that must not run during a scan are grayed then
// (the main window applies its command state).
//
// Error model: nothing here throws; a menu that cannot be made is null and
// the window shows without it.
#pragma once

#include <windows.h>

#include "base/unique_handle.h"

namespace ui {

// The menu bar with the main window's command ids (ui/CommandIds.h), "&Show
// Grid" and "&Thorough Scan" unchecked.
base::UniqueHmenu CreateMainMenu();

// Enables or grays the items of the Settings drop-down that wait for the
// scan ("&Thorough Scan", "&Ignore List...", "&Backups..."), as the command
// state answers (ui/CommandState.h); the others stay as they are. `menu`:
// the drop-down, or the menu bar that holds it.
void EnableScanDependentItems(HMENU menu, bool enabled);

}  // namespace ui
