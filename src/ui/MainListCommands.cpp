// The main window's findings list as the user drives it: its keys (Ctrl+A,
// Ctrl+C, Delete) and its context menu (Remove, Copy, Ignore Value, Ignore
// Key, Open in Registry Editor, Select Rows of This Folder). Part of
// TMainForm (MainUnit.h).
#include <optional>
#include <vector>

#include "ui/Clipboard.h"
#include "ui/FolderRows.h"
#include "ui/MainUnit.h"
#include "ui/RegistryEditor.h"
#include "ui/Texts.h"
#include "win32/menu.h"

namespace ui {
namespace {

bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

// Goes by the focused row, which need not be selected. Empty when no row has the focus or when the
// row's reason gives no folder.
std::optional<std::wstring> FocusedFolder(const TFindingsList& findings) {
    const std::optional<size_t> focused = findings.FocusedRow();
    if (!focused) return std::nullopt;
    return MissingFolderOf(findings.At(*focused).Reason);
}

}  // namespace

void TMainForm::EnhListView1KeyDown(WORD key) {
    const bool control = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);
    // With Alt out of the way, each branch below asks for its exact modifiers, so Ctrl+Shift+C and
    // Shift+Delete do nothing here.
    if (alt) return;
    if (control && !shift && key == 'A') {
        FScanWindow.Findings().SelectAll();
    } else if (control && !shift && key == 'C') {
        Copy1Click();
    } else if (!control && !shift && key == VK_DELETE) {
        // The Remove button's state decides for the key as well, so Delete cannot start a removal
        // while the button is disabled.
        if (RemoveBtn.Enabled()) RemoveBtnClick();
    }
}

void TMainForm::EnhListView1ContextPopup(POINT at) {
    const std::optional<size_t> focused = FScanWindow.Findings().FocusedRow();
    const TFindingsList& findings = FScanWindow.Findings();
    // Each item's state is worked out as the menu opens, from the button, the selection, the focus
    // and the scan. Temporary strings behind the c_str() pointers live until the whole statement
    // ends, so they last through the call.
    const int chosen = win32::ChooseFromPopupMenu(
        Handle(), at,
        {{idRemove1, Text(IDS_CONTEXT_REMOVE).c_str(), RemoveBtn.Enabled()},
         {idCopy1, Text(IDS_CONTEXT_COPY).c_str(), findings.SelectedCount() > 0},
         win32::kMenuSeparator,
         {idIgnoreValue1, Text(IDS_CONTEXT_IGNORE_VALUE).c_str(), FIgnoreCommands.CanIgnore()},
         {idIgnoreKey1, Text(IDS_CONTEXT_IGNORE_KEY).c_str(), FIgnoreCommands.CanIgnore()},
         win32::kMenuSeparator,
         {idOpenInRegistryEditor1, Text(IDS_CONTEXT_OPEN_IN_REGEDIT).c_str(), focused.has_value()},
         win32::kMenuSeparator,
         {idSelectFolder1, Text(IDS_CONTEXT_SELECT_FOLDER).c_str(),
          FScanWindow.Commands().MayStart() && FocusedFolder(findings).has_value()}});
    // Zero means that the menu closed without a choice.
    if (chosen != 0) RunCommand(chosen);
}

void TMainForm::Copy1Click() {
    const std::vector<const scan::TFinding*> rows = FScanWindow.Findings().SelectedRows();
    // With nothing selected, the clipboard keeps what it holds.
    if (rows.empty()) return;
    SetClipboardText(Handle(), FScanWindow.Findings().RowsAsText(rows));
}

void TMainForm::IgnoreValue1Click() { FIgnoreCommands.IgnoreValues(); }

void TMainForm::IgnoreKey1Click() { FIgnoreCommands.IgnoreKeys(); }

// Opens the key of the focused row alone, however many rows are selected.
void TMainForm::OpenInRegistryEditor1Click() {
    const std::optional<size_t> focused = FScanWindow.Findings().FocusedRow();
    if (!focused) return;
    OpenInRegistryEditor(FApp, Handle(), FScanWindow.Findings().At(*focused).Key);
}

void TMainForm::SelectFolder1Click() {
    // The same condition enables the menu item; here it also covers a call that comes by another
    // way.
    if (!FScanWindow.Commands().MayStart()) return;
    const TCommandScope scope(FScanWindow);  // the status line shows as it returns
    TFindingsList& findings = FScanWindow.Findings();
    const std::optional<std::wstring> folder = FocusedFolder(findings);
    if (!folder) return;
    const std::vector<size_t> rows = RowsInFolder(findings, *folder);
    EnhListView1.SelectOnly(rows);
    FScanWindow.SetStatusText(
        base::TMessage(CountedText(IDS_STATUS_FOLDER_ROWS, rows.size(), {*folder})));
}

}  // namespace ui
