#include "ui/BackupsUnit.h"

#include <algorithm>
#include <utility>

#include "restore/reg_reader.h"
#include "restore/recycle_bin.h"
#include "restore/restore_command.h"
#include "ui/RestorePrompt.h"
#include "win32/dpi.h"

namespace ui {
namespace {

// At 96 dpi: the client size made, and the smallest it may be sized to.
constexpr SIZE kClientSize{560, 400};
constexpr SIZE kMinimumClientSize{360, 260};
constexpr int kMargin = win32::kDialogMargin;
constexpr int kUpperListHeight = 130;
constexpr SIZE kButtonSize = win32::kDialogButtonSize;

constexpr win32::TListColumn kBackupColumns[] = {{L"Date", 140}, {L"Values", 70}};
constexpr win32::TListColumn kValueColumns[] = {{L"Key", 290}, {L"Name", 90}, {L"Data", 150}};

}  // namespace

TBackupsForm::TBackupsForm(win32::TApplication& app, HWND owner, scan::TRegistryCursor& registry,
                           std::wstring folder)
    : TForm(app), FRegistry(registry), FFolder(std::move(folder)) {
    BindEvents();
    CreateForm(win32::SizableDialogParams(kBackupsClassName, L"Backups", kClientSize,
                                          kMinimumClientSize, owner));
    RefreshBackups();
}

TBackupsForm::~TBackupsForm() { DestroyHandle(); }

void TBackupsForm::CreateControls() {
    const HWND self = Handle();
    ListView1.Create(self, idBackupsListView1,
                     LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER);
    ListView2.Create(self, idBackupsListView2, LVS_OWNERDATA | LVS_NOSORTHEADER);
    for (const win32::TListView* list : {&ListView1, &ListView2})
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    ListView1.AddColumns(kBackupColumns);
    ListView2.AddColumns(kValueColumns);
    RestoreBtn.Create(self, idBackupsRestoreBtn, L"&Restore", WS_DISABLED);
    DeleteBtn.Create(self, idBackupsDeleteBtn, L"&Delete", WS_DISABLED);
    CloseBtn.Create(self, idBackupsCloseBtn, L"Close");
}

void TBackupsForm::ApplyDpi(UINT oldDpi) {
    SetFontOfChildren();
    ListView1.ScaleColumns(kBackupColumns, oldDpi, Dpi());
    ListView2.ScaleColumns(kValueColumns, oldDpi, Dpi());
}

void TBackupsForm::Layout() {
    const auto s = [this](int n) { return win32::Scale(n, Dpi()); };
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const int width = std::max(0, static_cast<int>(client.right) - 2 * s(kMargin));
    const int buttonTop = static_cast<int>(client.bottom) - s(kMargin) - s(kButtonSize.cy);
    const int lowerTop = s(kMargin) + s(kUpperListHeight) + s(kMargin);
    ListView1.SetBounds(s(kMargin), s(kMargin), width, s(kUpperListHeight));
    ListView2.SetBounds(s(kMargin), lowerTop, width,
                        std::max(0, buttonTop - s(kMargin) - lowerTop));
    RestoreBtn.SetBounds(s(kMargin), buttonTop, s(kButtonSize.cx), s(kButtonSize.cy));
    DeleteBtn.SetBounds(2 * s(kMargin) + s(kButtonSize.cx), buttonTop, s(kButtonSize.cx),
                        s(kButtonSize.cy));
    CloseBtn.SetBounds(static_cast<int>(client.right) - s(kMargin) - s(kButtonSize.cx), buttonTop,
                       s(kButtonSize.cx), s(kButtonSize.cy));
}

void TBackupsForm::ShowModal() { TForm::ShowModal(ListView1.Handle()); }

std::optional<size_t> TBackupsForm::SelectedBackup() const {
    const int selected = ListView1.NextSelected(-1);
    if (selected < 0 || static_cast<size_t>(selected) >= FBackups.size()) return std::nullopt;
    return static_cast<size_t>(selected);
}

void TBackupsForm::RefreshBackups() {
    const std::optional<size_t> before = SelectedBackup();
    const std::wstring selectedPath = before ? FBackups[*before].Path : std::wstring();
    ListView1.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    FBackups = restore::ListBackups(FFolder);
    ListView1.SetItemCount(FBackups.size());
    ::InvalidateRect(ListView1.Handle(), nullptr, TRUE);
    FShownBackup.reset();
    for (size_t i = 0; i < FBackups.size(); ++i)
        if (!selectedPath.empty() && FBackups[i].Path == selectedPath) {
            const int row = static_cast<int>(i);
            ListView1.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ListView1.EnsureVisible(i);
        }
    ListView1SelectItem();
}

void TBackupsForm::ListView1SelectItem() {
    const std::optional<size_t> selected = SelectedBackup();
    RestoreBtn.Enable(selected.has_value());
    DeleteBtn.Enable(selected.has_value());
    if (selected == FShownBackup) return;
    FShownBackup = selected;
    FValues.clear();
    if (selected) {
        std::vector<removal::TBackupKey> keys;
        std::wstring problem;
        if (restore::ReadRegFile(FBackups[*selected].Path, keys, problem))
            FValues = BackupRowsOf(keys);
    }
    ListView2.SetItemCount(FValues.size());
    ::InvalidateRect(ListView2.Handle(), nullptr, TRUE);
}

void TBackupsForm::RestoreBtnClick() {
    const std::optional<size_t> selected = SelectedBackup();
    if (!selected) return;
    TMessageBoxPrompt prompt(FApp, Handle());
    restore::TRestoreCommand(FRegistry, prompt, FBackups[*selected].Path, FFolder).Execute();
    RefreshBackups();
}

void TBackupsForm::DeleteBtnClick() {
    const std::optional<size_t> selected = SelectedBackup();
    if (!selected) return;
    const restore::TBackupListItem backup = FBackups[*selected];
    if (FApp.MessageBox(Handle(), L"Move the backup " + backup.FileName + L" to the Recycle Bin?",
                        L"Warning", MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    std::wstring reason;
    if (!restore::MoveToRecycleBin(backup.Path, reason))
        FApp.ShowError(Handle(), L"The backup " + backup.FileName +
                                     L" could not be moved to the Recycle Bin: " + reason);
    RefreshBackups();
}

void TBackupsForm::CloseBtnClick() { EndModal(); }

void TBackupsForm::FillBackupInfo(LVITEMW& item) const {
    const size_t row = static_cast<size_t>(item.iItem);
    if (item.iItem < 0 || row >= FBackups.size()) return win32::SetDisplayText(item, {});
    win32::SetDisplayText(item,
                          item.iSubItem == 0 ? FBackups[row].Date : ValuesText(FBackups[row]));
}

void TBackupsForm::FillValueInfo(LVITEMW& item) const {
    const size_t row = static_cast<size_t>(item.iItem);
    if (item.iItem < 0 || row >= FValues.size()) return win32::SetDisplayText(item, {});
    const TBackupRow& value = FValues[row];
    win32::SetDisplayText(item, item.iSubItem == 0   ? value.Key
                                : item.iSubItem == 1 ? value.Name
                                                     : value.Data);
}

void TBackupsForm::BindEvents() {
    ListView1.OnSelectionChange = [this](const win32::TListSelectionChange&) {
        ListView1SelectItem();
    };
    ListView1.OnGetDisplayInfo = [this](LVITEMW& item) { FillBackupInfo(item); };
    ListView2.OnGetDisplayInfo = [this](LVITEMW& item) { FillValueInfo(item); };
    RestoreBtn.OnClick = [this] { RestoreBtnClick(); };
    DeleteBtn.OnClick = [this] { DeleteBtnClick(); };
    CloseBtn.OnClick = [this] { CloseBtnClick(); };
    BindClose([this] { CloseBtnClick(); });
}

}  // namespace ui
