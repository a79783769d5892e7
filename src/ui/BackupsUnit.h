// TBackupsForm: the modal Backups window. The upper list shows the backup
// files of a folder, newest first (date and count of values); the lower list
// the values of the selected one; both sort by a click on a column header.
// It opens with the newest backup selected and its values shown; without
// any backup its list says so and Restore and Delete stay disabled. Restore puts the selected
// backup back into the registry through the given cursor, asking before it replaces a value changed
// since; Delete moves the file to the Recycle Bin. Both lists are read again after either. The
// window is resizable down to a minimum size.
//
// Restore, and the reading of the backups and of the selected one's values
// once the window is on show, run the main window's event pump as Remove
// does (a busy command of the main window's command state),
// so that the window answers meanwhile; Restore draws a bar of its
// progress, between Delete and Close, while it reads, compares and writes.
// No command starts in that pump: Restore and Delete pressed then do
// nothing, nor do the main window's Start and Remove; a backup selected
// then shows once the pump has ended. A close of this window meanwhile
// (Close, Escape, the close box) lets the work finish (Restore tells its
// outcome), then the window closes without reading the lists again; so does
// a close of the main window, which then closes too.
//
// Errors: none of its own. What the restore and the Recycle Bin report goes
// to message boxes; errors from the controls pass through to the window
// procedure.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "restore/backup_list.h"
#include "scan/registry_cursor.h"
#include "ui/BackupRows.h"
#include "ui/ScanWindow.h"
#include "win32/controls.h"
#include "win32/table_list_view.h"
#include "win32/form.h"

namespace ui {

inline constexpr wchar_t kBackupsClassName[] = L"OrvaneBackupsForm";

// Control identifiers. Close carries IDCANCEL, so that Escape reaches it.
enum : int {
    idBackupsCloseBtn = IDCANCEL,
    idBackupsListView1 = 101,
    idBackupsListView2,
    idBackupsRestoreBtn,
    idBackupsDeleteBtn,
    idBackupsEmptyLabel,
    idBackupsProgress,
};

class TBackupsForm final : public win32::TForm {
public:
    // Makes the window, hidden, owned by `owner`, listing `folder`; Restore
    // works on `registry`, saves the values it replaces in `folder` and
    // pumps the events through `window` (the main window's), with its
    // command state busy.
    TBackupsForm(win32::TApplication& app, HWND owner, scan::TRegistryCursor& registry,
                 std::wstring folder, TScanWindow& window);
    ~TBackupsForm() override;

    // Shows the window and runs its own event loop until it closes.
    void ShowModal();

    // Handlers.
    void ListView1SelectItem();  // lists the selected backup's values
    void RestoreBtnClick();
    void DeleteBtnClick();
    void CloseBtnClick();

    // Reads the folder again; the backup selected stays selected while its
    // file is there.
    void RefreshBackups();

    const std::vector<restore::TBackupListItem>& Backups() const noexcept { return FBackups; }
    const std::vector<TBackupRow>& Values() const noexcept { return FValues; }
    std::optional<size_t> SelectedBackup() const;

    win32::TTableListView<restore::TBackupListItem> ListView1;
    win32::TTableListView<TBackupRow> ListView2;
    win32::TButton RestoreBtn, DeleteBtn, CloseBtn;
    win32::TLabel EmptyLabel;  // in ListView1, shown while there is no backup
    win32::TControl Progress;  // Restore's progress bar, shown while it runs

private:
    // win32::TForm.
    void CreateControls() override;
    void ApplyDpi(UINT oldDpi) override;
    void Layout() override;

    void BindEvents();
    // Runs `work` as a busy command inside a command of the main
    // window, handing it the event pump; a close that came meanwhile (of
    // either window) is kept in FCloseAsked.
    void Pumped(const std::function<void(const std::function<void()>& pump)>& work);
    // Ends the window when a close came during a pump; answers whether.
    bool EndIfCloseAsked();
    // Restore's progress: the bar moved where it changes.
    void ShowProgress(size_t done, size_t total);

    scan::TRegistryCursor& FRegistry;
    TScanWindow& FWindow;
    bool FCloseAsked = false;  // during a pump
    int FProgressShown = -1;   // the bar's position, in thousandths
    std::wstring FFolder;
    std::vector<restore::TBackupListItem> FBackups;
    std::vector<TBackupRow> FValues;
    std::optional<size_t> FShownBackup;  // whose values the lower list holds
};

}  // namespace ui
