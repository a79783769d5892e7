#include "restore/restore_command.h"

#include <vector>

#include "removal/backup_file.h"
#include "removal/reg_text.h"
#include "restore/reg_reader.h"
#include "scan/key_caption.h"
#include "scan/reg_key.h"
#include "base/system_message.h"

namespace restore {
namespace {

// stOtherType: the registry holds a value of a type no backup holds (a
// number, say); replacing it would need a backup of it that Restore itself
// would refuse (restore/reg_reader.h), so it is never replaced and counts
// among the values not written, with that reason.
enum class TState { stAbsent, stSame, stConflict, stOtherType, stFailed };

// One value of the file with what the registry holds for it now.
struct TItem {
    const removal::TBackupKey* Key;
    const removal::TBackupValue* Value;
    scan::TRegistryKey Where;
    TState State = TState::stAbsent;
    scan::TRawValue Now;  // stConflict: what the registry holds
    LSTATUS Error = ERROR_SUCCESS;
};

// Compares every value of the file with the registry, each key opened
// through `api`; `step` after each value.
std::vector<TItem> Compare(const scan::TRegistryApi& api,
                           const std::vector<removal::TBackupKey>& keys,
                           const std::function<void()>& step) {
    std::vector<TItem> items;
    scan::TRegKey registry(api);
    for (const removal::TBackupKey& key : keys) {
        const scan::TRegistryKey where = scan::SplitFullKeyName(key.Name);
        const LSTATUS opened = registry.Open(where, KEY_QUERY_VALUE);
        for (const removal::TBackupValue& value : key.Values) {
            TItem item{&key, &value, where};
            LSTATUS rc = opened;
            if (rc == ERROR_SUCCESS) rc = registry.ReadValue(value.Name, item.Now);
            if (rc == ERROR_FILE_NOT_FOUND) {
                item.State = TState::stAbsent;  // the value, or its whole key, is gone
            } else if (rc != ERROR_SUCCESS) {
                item.State = TState::stFailed;  // cannot tell: never written over
                item.Error = rc;
            } else if (!IsBackupType(item.Now.Type)) {
                item.State = TState::stOtherType;
            } else {
                const bool same =
                    item.Now.Type == value.Value.Type && item.Now.Data == value.Value.Data;
                item.State = same ? TState::stSame : TState::stConflict;
            }
            items.push_back(std::move(item));
            step();
        }
    }
    return items;
}

// The values a Yes replaces, as the registry holds them now, by key: only
// strings, each in the backup's own key, so that the file is one Restore reads.
std::vector<removal::TBackupKey> ReplacedValues(const std::vector<TItem>& items) {
    std::vector<removal::TBackupKey> keys;
    for (const TItem& item : items) {
        if (item.State != TState::stConflict) continue;
        if (keys.empty() || keys.back().Name != item.Key->Name)
            keys.push_back(removal::TBackupKey{item.Key->Name, {}});
        keys.back().Values.push_back(removal::TBackupValue{item.Value->Name, item.Now});
    }
    return keys;
}

}  // namespace

base::TMessage ConflictQuestion(size_t conflicts) {
    return base::TMessage::Counted(base::TMessageId::miRestoreConflicts, conflicts);
}

base::TMessage RestoreSummary(size_t restored, size_t left, size_t failed,
                              const base::TMessage& firstReason) {
    using base::TMessage;
    using base::TMessageId;
    std::vector<TMessage> parts = {TMessage::Counted(TMessageId::miRestoreRestored, restored),
                                   TMessage::Counted(TMessageId::miRestoreLeft, left)};
    if (failed == 0) return TMessage(TMessageId::miRestoreSummary, std::move(parts));
    parts.push_back(TMessage::Counted(TMessageId::miRestoreFailed, failed, {firstReason}));
    return TMessage(TMessageId::miRestoreSummaryFailed, std::move(parts));
}

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void TRestoreCommand::Execute() {
    std::vector<removal::TBackupKey> keys;
    base::TMessage problem;
    if (!ReadRegFile(FFile, keys, problem, [this] { Step(0, 0); })) {
        FPrompt.Error(base::TMessage(base::TMessageId::miRestoreUnreadable,
                                     {FileNameOf(FFile), std::move(problem)}));
        return;
    }
    const size_t total = 2 * ValueCount(keys);
    size_t done = 0;
    Step(done, total);
    std::vector<TItem> items = Compare(FApi, keys, [&] { Step(++done, total); });

    size_t conflicts = 0;
    for (const TItem& item : items) conflicts += item.State == TState::stConflict ? 1 : 0;
    bool replace = false;
    if (conflicts > 0) {
        const TRestoreAnswer answer = FPrompt.Ask(ConflictQuestion(conflicts));
        if (answer == TRestoreAnswer::raCancel) return;
        replace = answer == TRestoreAnswer::raYes;
    }
    if (replace) {  // the values about to be replaced are saved first, whole
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        std::wstring path;
        DWORD error = 0;
        if (!removal::TryWriteBackupFile(
                FBackupFolder, now, removal::FormatRegFile(ReplacedValues(items)), path, error)) {
            FPrompt.Error(base::TMessage(base::TMessageId::miRestoreBackupNotWritten,
                                         {path, base::SystemReason(error)}));
            return;
        }
    }

    size_t restored = 0, left = 0, failed = 0;
    base::TMessage firstReason;
    // The key last opened for writing: the values after it in the same key
    // are written without opening it again.
    scan::TRegKey writing(FApi);
    const removal::TBackupKey* openKey = nullptr;
    for (TItem& item : items) {
        Step(++done, total);
        if (item.State == TState::stSame || (item.State == TState::stConflict && !replace)) {
            ++left;
            continue;
        }
        if (item.State == TState::stOtherType) {
            if (failed++ == 0) firstReason = base::TMessage(base::TMessageId::miRestoreOtherType);
            continue;
        }
        if (item.State != TState::stFailed) {
            item.Error = ERROR_SUCCESS;
            if (item.Key != openKey) {
                item.Error = writing.Create(item.Where, KEY_SET_VALUE);
                openKey = item.Error == ERROR_SUCCESS ? item.Key : nullptr;
            }
            if (item.Error == ERROR_SUCCESS)
                item.Error = writing.WriteValue(item.Value->Name, item.Value->Value);
        }
        if (item.Error == ERROR_SUCCESS) {
            ++restored;
            continue;
        }
        if (failed++ == 0) firstReason = base::SystemReason(static_cast<DWORD>(item.Error));
    }
    FPrompt.Inform(RestoreSummary(restored, left, failed, firstReason));
}

}  // namespace restore
