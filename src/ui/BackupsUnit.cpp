#include "ui/BackupsUnit.h"

#include <algorithm>
#include <cwchar>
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
constexpr int kMargin = 8;
constexpr int kUpperListHeight = 130;
constexpr SIZE kButtonSize{75, 25};

struct TColumn {
    const wchar_t* Caption;
    int Width;  // at 96 dpi
};
constexpr TColumn kBackupColumns[] = {{L"Date", 140}, {L"Values", 70}};
constexpr TColumn kValueColumns[] = {{L"Key", 290}, {L"Name", 90}, {L"Data", 150}};

template <size_t N>
void AddColumns(const win32::TListView& list, const TColumn (&columns)[N]) {
    for (size_t i = 0; i < N; ++i)
        list.AddColumn(static_cast<int>(i), columns[i].Caption, columns[i].Width);
}

template <size_t N>
void ScaleColumns(const win32::TListView& list, const TColumn (&columns)[N], UINT oldDpi,
                  UINT dpi) {
    for (size_t i = 0; i < N; ++i) {
        const int index = static_cast<int>(i);
        list.SetColumnWidth(index, oldDpi == dpi ? win32::Scale(columns[i].Width, dpi)
                                                 : ::MulDiv(list.ColumnWidth(index), dpi, oldDpi));
    }
}

void CopyText(LVITEMW& item, const std::wstring& text) {
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
    const size_t count = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::wmemcpy(item.pszText, text.data(), count);
    item.pszText[count] = L'\0';
}

}  // namespace

TBackupsForm::TBackupsForm(win32::TApplication& app, HWND owner, scan::TRegistryCursor& registry,
                           std::wstring folder)
    : TForm(app), FRegistry(registry), FFolder(std::move(folder)) {
    BindEvents();
    win32::TFormParams params;
    params.ClassName = kBackupsClassName;
    params.Caption = L"Backups";
    params.Style = win32::kSizableDialogStyle;
    params.ExStyle = win32::kSizableDialogExStyle;
    params.Size = kClientSize;
    params.SizeIsClient = true;
    params.MinimumClientSize = kMinimumClientSize;
    params.Owner = owner;
    CreateForm(params);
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
    AddColumns(ListView1, kBackupColumns);
    AddColumns(ListView2, kValueColumns);
    RestoreBtn.Create(self, idBackupsRestoreBtn, L"&Restore", WS_DISABLED);
    DeleteBtn.Create(self, idBackupsDeleteBtn, L"&Delete", WS_DISABLED);
    CloseBtn.Create(self, idBackupsCloseBtn, L"Close");
}

void TBackupsForm::ApplyDpi(UINT oldDpi) {
    SetFontOfChildren();
    ScaleColumns(ListView1, kBackupColumns, oldDpi, Dpi());
    ScaleColumns(ListView2, kValueColumns, oldDpi, Dpi());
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
    if (item.iItem < 0 || row >= FBackups.size()) return CopyText(item, {});
    CopyText(item, item.iSubItem == 0 ? FBackups[row].Date : ValuesText(FBackups[row]));
}

void TBackupsForm::FillValueInfo(LVITEMW& item) const {
    const size_t row = static_cast<size_t>(item.iItem);
    if (item.iItem < 0 || row >= FValues.size()) return CopyText(item, {});
    const TBackupRow& value = FValues[row];
    CopyText(item, item.iSubItem == 0 ? value.Key : item.iSubItem == 1 ? value.Name : value.Data);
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
    BindCommand(IDCANCEL, [this] { CloseBtnClick(); });
}

LRESULT TBackupsForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: CloseBtnClick(); return 0;
    default: return TForm::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace ui
