/*
 * Builds a popup menu from the entries, shows it and returns the choice.
 */
#include "win32/menu.h"

#include "base/unique_handle.h"

namespace win32 {

int ChooseFromPopupMenu(HWND owner, POINT at, std::initializer_list<TMenuEntry> entries) {
    const base::UniqueHmenu menu(::CreatePopupMenu());
    if (!menu) return 0;
    for (const TMenuEntry& entry : entries) {
        if (entry.Caption == nullptr)
            ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        else
            ::AppendMenuW(menu.get(), MF_STRING | (entry.Enabled ? MF_ENABLED : MF_GRAYED),
                          static_cast<UINT_PTR>(entry.Id), entry.Caption);
    }
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id; 0 also means no choice, so entries
    // need other ids.
    const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN;
    return static_cast<int>(::TrackPopupMenu(menu.get(), flags, at.x, at.y, 0, owner, nullptr));
}

}  // namespace win32
