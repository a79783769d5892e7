// TIgnoreListForm: the modal Ignore List window. Its list shows every entry
// of the ignore list, keys first (column "Key" the key in the address form,
// "Value" the value's name, "(Default)" for a key's default value, or "(key
// and subkeys)" for an ignored key); "Stop Ignoring" (or Delete) takes the
// selected entries off the list and saves it at once; "Close" and Escape
// close the window. Ctrl+A selects every entry; a click on a column header
// sorts the entries by it.
//
// Errors: the list is read when the window is made; a list that cannot be
// read shows no entries and is left as it is. A list that cannot be written
// throws base::EAppError out of StopIgnoringBtnClick (the window procedure
// shows it) and the window keeps every entry it showed.
#pragma once

#include <string>

#include "ignore/ignore_file.h"
#include "ignore/ignore_list.h"
#include "win32/controls.h"
#include "win32/table_list_view.h"
#include "win32/form.h"

namespace ui {

inline constexpr wchar_t kIgnoreListClassName[] = L"OrvaneIgnoreListForm";

// Control identifiers. Close carries IDCANCEL, so that Escape reaches it.
enum : int {
    idIgnoreCloseBtn = IDCANCEL,
    idIgnoreListView1 = 201,
    idStopIgnoringBtn = 202,
};

// The text of an entry's "Value" column.
std::wstring IgnoreEntryValueText(const ignore::TIgnoreEntry& entry);

class TIgnoreListForm final : public win32::TForm {
public:
    // Reads the list at listPath and makes the window, hidden, owned by
    // `owner`.
    TIgnoreListForm(win32::TApplication& app, HWND owner, std::wstring listPath);
    ~TIgnoreListForm() override;

    // Shows the window and runs its own event loop until it closes; the
    // owner is disabled meanwhile.
    void ShowModal();

    // Handlers.
    void StopIgnoringBtnClick();
    void CloseBtnClick();
    void ListView1KeyDown(WORD key);

    const ignore::TIgnoreList& List() const noexcept { return FList; }

    win32::TTableListView<ignore::TIgnoreEntry> ListView1;
    win32::TButton StopIgnoringBtn, CloseBtn;

private:
    // win32::TForm.
    void CreateControls() override;
    void ApplyDpi(UINT oldDpi) override;
    void Layout() override;
    void FormCreated() override;

    ignore::TIgnoreFile FFile;
    ignore::TIgnoreList FList;
};

}  // namespace ui
