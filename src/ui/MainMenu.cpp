/*
 * Builds the main window's menu bar and grays the items that must wait for a scan to end. Exit and
 * About sit on the bar as plain commands; the other items are in the one drop-down between them.
 */
#include "ui/MainMenu.h"

#include "ui/CommandIds.h"
#include "ui/Texts.h"

namespace ui {

base::UniqueHmenu CreateMainMenu() {
    base::UniqueHmenu bar(::CreateMenu());
    // Has its own owner until the bar takes it over, so a failed append still destroys it.
    base::UniqueHmenu settings(::CreatePopupMenu());
    ::AppendMenuW(settings.get(), MF_STRING | MF_UNCHECKED, idShowGrid1,
                  Text(IDS_MENU_SHOW_GRID).c_str());
    ::AppendMenuW(settings.get(), MF_STRING | MF_UNCHECKED, idThoroughScan1,
                  Text(IDS_MENU_THOROUGH_SCAN).c_str());
    ::AppendMenuW(settings.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(settings.get(), MF_STRING, idIgnoreList1, Text(IDS_MENU_IGNORE_LIST).c_str());
    ::AppendMenuW(settings.get(), MF_STRING, idBackups1, Text(IDS_MENU_BACKUPS).c_str());
    ::AppendMenuW(bar.get(), MF_STRING, idFile1, Text(IDS_MENU_EXIT).c_str());
    // Once appended, the menu bar owns the drop-down.
    if (::AppendMenuW(bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(settings.get()),
                      Text(IDS_MENU_SETTINGS).c_str()))
        settings.release();
    ::AppendMenuW(bar.get(), MF_STRING, idAbout1, Text(IDS_MENU_ABOUT).c_str());
    return bar;
}

void EnableScanDependentItems(HMENU menu, bool enabled) {
    // MF_BYCOMMAND makes EnableMenuItem look through the drop-downs as well, so a caller can pass
    // the bar itself.
    const UINT state = MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED);
    for (const int id : {idThoroughScan1, idIgnoreList1, idBackups1})
        ::EnableMenuItem(menu, id, state);
}

}  // namespace ui
