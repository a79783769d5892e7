/*
 * Lists the backups of a folder in an upper list and the values of the selected one in a lower
 * list, and restores a backup or moves it to the recycle bin. Reading and restoring run inside
 * Pumped, which lets events be handled meanwhile; handlers called then return early or only note a
 * wish to close. So after Pumped the code first calls EndIfCloseAsked, then takes over the result.
 * FBackups and FValues feed the lists, and a change to either must be followed by ReloadRows.
 * FShownBackup is the index in FBackups of the backup whose values are shown.
 */
#include "ui/BackupsUnit.h"

#include <algorithm>
#include <utility>

#include "base/registry_names.h"
#include "restore/reg_reader.h"
#include "restore/recycle_bin.h"
#include "restore/restore_command.h"
#include "scan/key_caption.h"
#include "ui/MessageTexts.h"
#include "ui/RestorePrompt.h"
#include "ui/Texts.h"
#include "win32/dpi.h"
#include "win32/text_fit.h"

namespace ui {
namespace {

// At 96 dpi: the client size made, and the smallest it may be sized to.
constexpr SIZE kClientSize{560, 400};
constexpr SIZE kMinimumClientSize{360, 260};
constexpr int kMargin = win32::kDialogMargin;
constexpr int kUpperListHeight = 130;
constexpr SIZE kButtonSize = win32::kDialogButtonSize;
constexpr int kProgressInset = 3;     // above and below the bar, beside the buttons
constexpr int kProgressSteps = 1000;  // the bar's range

using restore::TBackupListItem;

// Shows the progress bar, at its start, for its lifetime.
class TBarShown {
public:
    explicit TBarShown(HWND bar) : FBar(bar) {
        ::SendMessageW(FBar, PBM_SETPOS, 0, 0);
        ::ShowWindow(FBar, SW_SHOWNA);
    }
    ~TBarShown() { ::ShowWindow(FBar, SW_HIDE); }
    // A copy's destructor would hide the bar while the first is still in use.
    TBarShown(const TBarShown&) = delete;
    TBarShown& operator=(const TBarShown&) = delete;

private:
    HWND FBar;
};

// The columns: caption, width at 96 dpi, the cell's text, the comparison.
std::vector<win32::TColumn<TBackupListItem>> BackupColumns() {
    return {
        {Text(IDS_BACKUPS_COLUMN_DATE), 140, [](const TBackupListItem& row) { return row.Date; },
         [](const TBackupListItem& a, const TBackupListItem& b) {
             // Goes by the file time, not by the date text shown, whose order as text need not be
             // that of time.
             return static_cast<int>(::CompareFileTime(&a.LastWrite, &b.LastWrite));
         }},
        {Text(IDS_BACKUPS_COLUMN_VALUES), 70,
         [](const TBackupListItem& row) { return ValuesText(row); },
         [](const TBackupListItem& a, const TBackupListItem& b) {
             // those that cannot be read first
             if (a.Readable != b.Readable) return a.Readable ? 1 : -1;
             return a.ValueCount < b.ValueCount ? -1 : (a.ValueCount > b.ValueCount ? 1 : 0);
         }},
    };
}

std::vector<win32::TColumn<TBackupRow>> ValueColumns() {
    return {
        {Text(IDS_BACKUPS_COLUMN_KEY), 290,
         [](const TBackupRow& row) { return scan::KeyCaptionOf(row.Key); },
         [](const TBackupRow& a, const TBackupRow& b) {
             return scan::CompareKeyCaptions(a.Key, b.Key);
         }},
        {Text(IDS_BACKUPS_COLUMN_NAME), 90, [](const TBackupRow& row) { return row.Name; },
         [](const TBackupRow& a, const TBackupRow& b) {
             return base::CompareNameTexts(a.Name, b.Name);
         }},
        {Text(IDS_BACKUPS_COLUMN_DATA), 150, [](const TBackupRow& row) { return row.Data; },
         [](const TBackupRow& a, const TBackupRow& b) {
             return base::CompareNameTexts(a.Data, b.Data);
         }},
    };
}

}  // namespace

TBackupsForm::TBackupsForm(win32::TApplication& app, HWND owner, scan::TRegistryCursor& registry,
                           std::wstring folder, TScanWindow& window)
    : TForm(app), FRegistry(registry), FWindow(window), FFolder(std::move(folder)) {
    // The handlers are set before any window exists, so they are in place for events raised while
    // CreateForm runs. The lists and buttons used below are made during that call, through
    // CreateControls.
    BindEvents();
    CreateForm(win32::SizableDialogParams(kBackupsClassName, Text(IDS_BACKUPS_CAPTION).c_str(),
                                          kClientSize, kMinimumClientSize, owner));
    ListView1.Sort(0, win32::TSortDirection::sdDescending);  // newest first, with its arrow
    RefreshBackups();
    if (!FBackups.empty()) {  // the newest, with its values
        ListView1.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // If the state change already raised the selection event, this call finds FShownBackup
        // equal to the selection and returns at once.
        ListView1SelectItem();
    }
}

// The window goes first, while the vectors its lists draw from and the handlers still exist.
TBackupsForm::~TBackupsForm() { DestroyHandle(); }

void TBackupsForm::CreateControls() {
    const HWND self = Handle();
    // With LVS_OWNERDATA the list asks for each text as it draws and keeps none; LVS_SINGLESEL
    // lets SelectedBackup stop at the first selected row. WS_CLIPCHILDREN keeps the list from
    // painting over EmptyLabel, its child.
    ListView1.Create(self, idBackupsListView1,
                     LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_CLIPCHILDREN);
    ListView2.Create(self, idBackupsListView2, LVS_OWNERDATA);
    for (const win32::TListView* list :
         {static_cast<win32::TListView*>(&ListView1), static_cast<win32::TListView*>(&ListView2)})
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    ListView1.Room = ListView2.Room = RoomFor;
    ListView1.SetTable(BackupColumns(), FBackups);
    ListView2.SetTable(ValueColumns(), FValues);
    EmptyLabel.Create(ListView1.Handle(), idBackupsEmptyLabel, Text(IDS_BACKUPS_NONE), SS_CENTER);
    RestoreBtn.Create(self, idBackupsRestoreBtn, Text(IDS_BACKUPS_RESTORE), WS_DISABLED);
    DeleteBtn.Create(self, idBackupsDeleteBtn, Text(IDS_BACKUPS_DELETE), WS_DISABLED);
    CloseBtn.Create(self, idBackupsCloseBtn, Text(IDS_BACKUPS_CLOSE));
    Progress =
        win32::TControl(win32::CreateControl(PROGRESS_CLASSW, 0, 0, L"", self, idBackupsProgress));
    ::SendMessageW(Progress.Handle(), PBM_SETRANGE32, 0, kProgressSteps);
}

void TBackupsForm::ApplyDpi(UINT oldDpi) {
    SetFontOfChildren();
    ListView1.ScaleColumns(oldDpi, Dpi());
    ListView2.ScaleColumns(oldDpi, Dpi());
}

void TBackupsForm::Layout() {
    const UINT dpi = Dpi();
    const auto s = [dpi](int n) { return win32::Scale(n, dpi); };
    const auto room = [dpi](const win32::TButton& button) {
        return RoomFor(kButtonSize.cx, button.NeededWidth(dpi), dpi);
    };
    // The width asked for below has four margins: at both edges, between Restore and Delete, and
    // before Close.
    const int restoreWidth = room(RestoreBtn), deleteWidth = room(DeleteBtn),
              closeWidth = room(CloseBtn);
    // Restore and Delete on the left, Close on the right, never on top of
    // each other.
    if (RequireClientSize(SIZE{4 * s(kMargin) + restoreWidth + deleteWidth + closeWidth, 0}))
        return;
    RECT client{};
    ::GetClientRect(Handle(), &client);
    // The floors of 0 here and below keep a very small client from giving negative sizes.
    const int width = std::max(0, static_cast<int>(client.right) - 2 * s(kMargin));
    const int buttonTop = static_cast<int>(client.bottom) - s(kMargin) - s(kButtonSize.cy);
    const int lowerTop = s(kMargin) + s(kUpperListHeight) + s(kMargin);
    ListView1.SetBounds(s(kMargin), s(kMargin), width, s(kUpperListHeight));
    ListView2.SetBounds(s(kMargin), lowerTop, width,
                        std::max(0, buttonTop - s(kMargin) - lowerTop));
    // The empty list's text, across the list below its header, on as many
    // lines as it takes.
    RECT header{};
    ::GetWindowRect(ListView1.Header(), &header);
    RECT list{};
    ::GetClientRect(ListView1.Handle(), &list);
    const int headerHeight = header.bottom - header.top;
    // EmptyLabel is a child of the list, so it is placed in the list's client coordinates, where
    // the left edge is 0 and list.right is the width.
    const int lines = win32::WrappedHeight(EmptyLabel.Handle(), EmptyLabel.Text(), list.right);
    EmptyLabel.SetBounds(0, headerHeight + s(kMargin), list.right,
                         std::max(s(2 * kMargin + 8), lines));
    RestoreBtn.SetBounds(s(kMargin), buttonTop, restoreWidth, s(kButtonSize.cy));
    DeleteBtn.SetBounds(2 * s(kMargin) + restoreWidth, buttonTop, deleteWidth, s(kButtonSize.cy));
    const int closeLeft = static_cast<int>(client.right) - s(kMargin) - closeWidth;
    CloseBtn.SetBounds(closeLeft, buttonTop, closeWidth, s(kButtonSize.cy));
    const int progressLeft = 3 * s(kMargin) + restoreWidth + deleteWidth;
    Progress.SetBounds(progressLeft, buttonTop + s(kProgressInset),
                       std::max(0, closeLeft - s(kMargin) - progressLeft),
                       std::max(0, s(kButtonSize.cy) - 2 * s(kProgressInset)));
}

void TBackupsForm::ShowModal() {
    if (FCloseAsked) return;  // while the window was made
    TForm::ShowModal(ListView1.Handle());
}

// Runs `work` with the program marked busy, handing it a pump to call now and then. The button and
// selection handlers test Pumping() first, so no second restore or deletion starts inside the
// work. The inner block ends the busy state before the caller goes on, since ListView1SelectItem
// would otherwise return without showing anything.
void TBackupsForm::Pumped(const std::function<void(const std::function<void()>& pump)>& work) {
    {
        const TCommandScope scope(FWindow);
        const TCommandState::TRun busy(FWindow.Commands(), TCommandState::TActivity::acBusy);
        // Not while the window is being made: it is not on show, and the
        // main window still takes clicks.
        const bool shown = ::IsWindowVisible(Handle()) != FALSE;
        work([this, shown] {
            if (shown) FWindow.ProcessMessages();
        });
        if (FWindow.Commands().StopAsked()) FCloseAsked = true;  // the main window is closing
    }
}

// To be called after each Pumped; on true the caller must return without touching the lists.
// FCloseAsked is not reset, so a later call gives the same answer.
bool TBackupsForm::EndIfCloseAsked() {
    if (FCloseAsked) EndModal();
    return FCloseAsked;
}

// Returns an index into FBackups, not a row: sorted newest first, row 0 may be FBackups[2]. Empty
// when nothing is selected or the row lies past the end of FBackups.
std::optional<size_t> TBackupsForm::SelectedBackup() const {
    const int selected = ListView1.NextSelected(-1);
    if (selected < 0 || static_cast<size_t>(selected) >= FBackups.size()) return std::nullopt;
    return ListView1.StoreIndex(static_cast<size_t>(selected));
}

void TBackupsForm::RefreshBackups() {
    const std::optional<size_t> before = SelectedBackup();
    const std::wstring selectedPath = before ? FBackups[*before].Path : std::wstring();
    ListView1.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Filled apart from FBackups, because the list may draw from FBackups while the pump runs.
    std::vector<restore::TBackupListItem> backups;
    Pumped(
        [&](const std::function<void()>& pump) { backups = restore::ListBackups(FFolder, pump); });
    if (EndIfCloseAsked()) return;
    FBackups = std::move(backups);
    ListView1.ReloadRows();
    ::ShowWindow(EmptyLabel.Handle(), FBackups.empty() ? SW_SHOWNA : SW_HIDE);
    // The old index may now stand for another backup; were it kept, an equal number would make
    // ListView1SelectItem skip the reading.
    FShownBackup.reset();
    for (size_t row = 0; row < FBackups.size(); ++row)
        if (!selectedPath.empty() && ListView1.RowAt(row).Path == selectedPath) {
            ListView1.SetItemState(static_cast<int>(row), LVIS_SELECTED | LVIS_FOCUSED,
                                   LVIS_SELECTED | LVIS_FOCUSED);
            ListView1.EnsureVisible(row);
        }
    // When the selected file is gone no path matches, and this call disables Restore and Delete.
    ListView1SelectItem();
}

// Brings the buttons and the lower list in line with the selection. If backup 5 is clicked while
// backup 3 is read, the event's own call returns at once; the loop then finds 5 differing from the
// 3 in FShownBackup and reads it, and the next round finds them equal and ends.
void TBackupsForm::ListView1SelectItem() {
    if (FWindow.Commands().Pumping()) return;  // inside a pump: shown once it ends
    for (;;) {  // a backup selected while the last one was read shows next
        const std::optional<size_t> selected = SelectedBackup();
        RestoreBtn.Enable(selected.has_value());
        DeleteBtn.Enable(selected.has_value());
        if (selected == FShownBackup) return;
        FShownBackup = selected;
        FValues.clear();
        ListView2.ReloadRows();
        if (selected) {
            const std::wstring path = FBackups[*selected].Path;
            // The lower list is empty while the file is read and gets its rows in one step; a file
            // that cannot be read leaves it empty.
            std::vector<TBackupRow> values;
            Pumped([&](const std::function<void()>& pump) {
                std::vector<removal::TBackupKey> keys;
                base::TMessage problem;
                if (restore::ReadRegFile(path, keys, problem, pump))
                    values = BackupRowsOf(keys, pump);
            });
            if (EndIfCloseAsked()) return;
            FValues = std::move(values);
        }
        ListView2.ReloadRows();
        if (!FValues.empty()) ListView2.FitColumns({0, 2});  // Key and Data
    }
}

void TBackupsForm::RestoreBtnClick() {
    if (FWindow.Commands().Pumping()) return;  // pressed inside Restore's own event pump
    const std::optional<size_t> selected = SelectedBackup();
    if (!selected) return;
    Pumped([&](const std::function<void()>& pump) {
        const TBarShown bar(Progress.Handle());
        // No real position is -1, so the first call of ShowProgress sends one, even 0.
        FProgressShown = -1;
        TMessageBoxPrompt prompt(FApp, Handle());
        restore::TRestoreCommand command(FRegistry.Api(), prompt, FBackups[*selected].Path,
                                         FFolder);
        command.SetProgress([&](size_t done, size_t total) {
            ShowProgress(done, total);
            pump();
        });
        command.Execute();
    });
    if (EndIfCloseAsked()) return;
    RefreshBackups();
}

void TBackupsForm::ShowProgress(size_t done, size_t total) {
    // Multiplying first keeps the fraction: 1 of 3 gives 1000 / 3 = 333, where 1 / 3 would give 0.
    // The min holds the bar at 1000 when done passes total.
    const int position =
        total == 0 ? 0 : static_cast<int>(std::min(done, total) * kProgressSteps / total);
    // With a total of 100000 only about every hundredth count sends a message.
    if (position != FProgressShown) {
        FProgressShown = position;
        ::SendMessageW(Progress.Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
}

void TBackupsForm::DeleteBtnClick() {
    if (FWindow.Commands().Pumping()) return;
    const std::optional<size_t> selected = SelectedBackup();
    if (!selected) return;
    // A copy, so that the file asked about is the one moved even if FBackups changed while the
    // question was open.
    const restore::TBackupListItem backup = FBackups[*selected];
    if (FApp.MessageBox(Handle(), Text(IDS_BACKUPS_ASK_RECYCLE, {backup.FileName}),
                        Text(IDS_BOX_WARNING), MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    base::TMessage reason;
    if (!restore::MoveToRecycleBin(backup.Path, reason))
        FApp.ShowError(Handle(),
                       Text(IDS_BACKUPS_RECYCLE_FAILED, {backup.FileName, MessageText(reason)}));
    // Done after a failure too, so the list shows what the folder holds now.
    RefreshBackups();
}

void TBackupsForm::CloseBtnClick() {
    if (FWindow.Commands().Pumping()) {  // inside a pump: the window closes once it ends
        FCloseAsked = true;
        return;
    }
    EndModal();
}

void TBackupsForm::BindEvents() {
    ListView1.OnSelectionChange = [this](const win32::TListSelectionChange&) {
        ListView1SelectItem();
    };
    RestoreBtn.OnClick = [this] { RestoreBtnClick(); };
    DeleteBtn.OnClick = [this] { DeleteBtnClick(); };
    CloseBtn.OnClick = [this] { CloseBtnClick(); };
    // The caption's close goes the same way as the button, so it too is only noted during a pump.
    BindClose([this] { CloseBtnClick(); });
}

}  // namespace ui
