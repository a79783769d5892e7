#include "ui/MainMenu.h"

#include "ui/CommandIds.h"

namespace ui {

base::UniqueHmenu CreateMainMenu() {
    base::UniqueHmenu bar(::CreateMenu());
    base::UniqueHmenu settings(::CreatePopupMenu());
    ::AppendMenuW(settings.get(), MF_STRING | MF_UNCHECKED, idShowGrid1, L"&Show Grid");
    ::AppendMenuW(settings.get(), MF_STRING | MF_UNCHECKED, idThoroughScan1, L"&Thorough Scan");
    ::AppendMenuW(settings.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(settings.get(), MF_STRING, idIgnoreList1, L"&Ignore List...");
    ::AppendMenuW(settings.get(), MF_STRING, idBackups1, L"&Backups...");
    ::AppendMenuW(bar.get(), MF_STRING, idFile1, L"E&xit");
    // Once appended, the menu bar owns the drop-down.
    if (::AppendMenuW(bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(settings.get()),
                      L"&Settings"))
        settings.release();
    ::AppendMenuW(bar.get(), MF_STRING, idAbout1, L"&About");
    return bar;
}

void EnableScanDependentItems(HMENU settings, bool scanning) {
    const UINT state = MF_BYCOMMAND | (scanning ? MF_GRAYED : MF_ENABLED);
    for (const int id : {idThoroughScan1, idIgnoreList1, idBackups1})
        ::EnableMenuItem(settings, id, state);
}

}  // namespace ui
