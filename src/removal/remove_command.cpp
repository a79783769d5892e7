#include "removal/remove_command.h"

#include <vector>

#include "base/app_error.h"
#include "base/count_text.h"

namespace removal {
namespace {

std::wstring Question(size_t count) {
    if (count == 1) return L"Are you sure you want to remove selected entry from the Registry?";
    return L"Are you sure you want to remove " + std::to_wstring(count) +
           L" selected entries from the Registry?";
}

}  // namespace

std::wstring LeftNotice(size_t count) {
    return base::CountedText(
        count,
        L" of the selected entries was left in the Registry: it changed since the scan, or its "
        L"backup could not hold it.",
        L" of the selected entries were left in the Registry: they changed since the scan, or "
        L"their backup could not hold them.");
}

void TRemoveCommand::Execute() {
    if (FScan.IsScanning()) return;  // pressed inside the scan's event pump

    const size_t selected = FWindow.SelectedFindingCount();
    if (selected == 0) {
        FWindow.ShowMessage(scan::TMessageKind::mkError, L"Please select items first");
        return;
    }
    if (!FWindow.ShowMessage(scan::TMessageKind::mkWarning, Question(selected))) return;

    std::vector<TSelectedValue> values;
    values.reserve(selected);
    for (size_t index = 0; index < FWindow.FindingCount(); ++index) {
        if (!FWindow.IsFindingSelected(index)) continue;
        const scan::TFinding& finding = FWindow.FindingAt(index);
        values.push_back(TSelectedValue{finding.Key, finding.Name, finding.Type, finding.Data});
    }

    const TBackup backup = CollectBackup(FRegistry, FReader, values);
    if (!backup.Keys.empty()) {  // throws before anything is deleted
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        WriteBackupFile(FBackupFolder, now, FormatRegFile(backup.Keys));
    }

    size_t left = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const TSelectedValue& value = values[i];
        const TBackupEntry& entry = backup.Entries[i];
        if (entry.Outcome == TBackupOutcome::boLeft) {  // never opened by its name or path
            ++left;
            continue;
        }
        if (value.Key.Root) FRegistry.SetRootKey(value.Key.Root);
        if (!value.Key.Root || !FRegistry.OpenKey(value.Key.Path)) {
            // The rows not reached stay too; those the backup already left
            // are counted with the others, in the notice after the error.
            for (size_t rest = i + 1; rest < values.size(); ++rest)
                if (backup.Entries[rest].Outcome == TBackupOutcome::boLeft) ++left;
            throw base::EAppError(L"Error opening registry key " + value.Key.Path,
                                  left > 0 ? LeftNotice(left) : std::wstring());
        }
        if (entry.Outcome == TBackupOutcome::boGone) continue;
        // Another program may have rewritten it since the backup read it.
        const scan::TRawValue& saved = backup.SavedValue(entry);
        scan::TRawValue now;
        const TValueRead read = FReader.Read(FRegistry, value.Name, now);
        if (read == TValueRead::vrGone)
            continue;  // deleted by an earlier row, or by another program
        if (read != TValueRead::vrRead || now.Type != saved.Type || now.Data != saved.Data) {
            ++left;
            continue;
        }
        FRegistry.DeleteValue(value.Name);  // one that cannot be deleted is passed over
    }
    if (left > 0) FWindow.ShowMessage(scan::TMessageKind::mkInformation, LeftNotice(left));

    FWindow.ClearDetails();
    FWindow.ClearFindings();
    FScan.RunScan();
}

}  // namespace removal
