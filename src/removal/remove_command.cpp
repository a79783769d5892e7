#include "removal/remove_command.h"

#include <optional>

#include "base/app_error.h"

namespace removal {
namespace {

// The busy steps, from BeginBusy to EndBusy, errors included.
class TBusySteps {
public:
    explicit TBusySteps(IRemoveSteps& steps) : FSteps(steps) { FSteps.BeginBusy(); }
    ~TBusySteps() { FSteps.EndBusy(); }
    TBusySteps(const TBusySteps&) = delete;
    TBusySteps& operator=(const TBusySteps&) = delete;

private:
    IRemoveSteps& FSteps;
};

}  // namespace

base::TMessage LeftNotice(size_t count) {
    return base::TMessage::Counted(base::TMessageId::miRemoveLeft, count);
}

base::TMessage RemoveQuestion(const TSelectedValues& values) {
    using base::TMessage;
    using base::TMessageId;
    if (values.ProtectedCount() == 0)
        return values.Count() == 1
                   ? TMessage(TMessageId::miRemoveQuestionOne)
                   : TMessage::Counted(TMessageId::miRemoveQuestion, values.Count());
    return TMessage(TMessageId::miRemoveQuestionProtected,
                    {TMessage::Counted(TMessageId::miRemoveProtectedStay, values.ProtectedCount()),
                     TMessage::Counted(TMessageId::miRemoveQuestion, values.Count())});
}

void TRemoveCommand::Execute() {
    const size_t selected = FRows.SelectedFindingCount();
    if (selected == 0) {
        FWindow.ShowMessage(scan::TMessageKind::mkError,
                            base::TMessage(base::TMessageId::miRemoveNoSelection));
        return;
    }
    const TSelectedValues chosen(FRows);
    if (chosen.Count() == 0) {  // every row selected is protected
        FWindow.ShowMessage(scan::TMessageKind::mkInformation,
                            base::TMessage::Counted(base::TMessageId::miRemoveOnlyProtected,
                                                    chosen.ProtectedCount()));
        return;
    }
    if (!FWindow.ShowMessage(scan::TMessageKind::mkWarning, RemoveQuestion(chosen))) return;

    size_t left = 0;
    {
        // The window's events run while the values are read and deleted, as
        // in a scan; no command starts meanwhile, so the rows stay as they are.
        // (The question's box disabled the window: the rows are as counted.)
        const TBusySteps busy(FSteps);
        const TBackup backup = CollectBackup(FRegistry.Api(), FReader, chosen, FPump);
        if (!backup.Keys.empty()) {  // throws before anything is deleted
            SYSTEMTIME now;
            ::GetLocalTime(&now);
            WriteBackupFile(FBackupFolder, now, BackupText(backup, FPump));
        }
        left = DeleteSaved(chosen, backup);
    }
    if (left > 0) FWindow.ShowMessage(scan::TMessageKind::mkInformation, LeftNotice(left));
    if (FSteps.StopAsked()) return;  // the window is closing: no scan after it

    FSteps.Rescan();
}

size_t TRemoveCommand::DeleteSaved(const TSelectedValues& values, const TBackup& backup) {
    size_t left = 0;
    scan::TRegKey key(FRegistry.Api());
    for (size_t i = 0; i < values.Count(); ++i) {
        const TBackupEntry& entry = backup.Entries[i];
        if (entry.Outcome == TBackupOutcome::boLeft) {  // never opened by its name or path
            ++left;
            continue;
        }
        FPump();
        const TSelectedValue value = values.At(i);
        if (!value.Key.Root || key.Open(value.Key) != ERROR_SUCCESS) {
            // The rows not reached stay too; those the backup already left
            // are counted with the others, in the notice after the error.
            for (size_t rest = i + 1; rest < values.Count(); ++rest)
                if (backup.Entries[rest].Outcome == TBackupOutcome::boLeft) ++left;
            throw base::EAppError(
                base::TMessage(base::TMessageId::miRemoveCannotOpenKey, {value.Key.Path}),
                left > 0 ? std::optional(LeftNotice(left)) : std::nullopt);
        }
        if (entry.Outcome == TBackupOutcome::boGone) continue;
        // Another program may have rewritten it since the backup read it.
        const scan::TRawValue& saved = backup.SavedValue(entry);
        scan::TRawValue now;
        const TValueRead read = FReader.Read(key, value.Name, now);
        if (read == TValueRead::vrGone)
            continue;  // deleted by an earlier row, or by another program
        if (read != TValueRead::vrRead || now.Type != saved.Type || now.Data != saved.Data) {
            ++left;
            continue;
        }
        key.DeleteValue(value.Name);  // one that cannot be deleted is passed over
    }
    return left;
}

}  // namespace removal
