/*
 * Reads the selected values key by key, keeps those still as listed, and later hands the result
 * out as registry file text, piece by piece. CollectBackup records for each selection an outcome
 * and, when saved, its place in Keys; BackupText walks the same Keys in order.
 */
#include "removal/backup.h"

#include <utility>

#include "removal/backup_group.h"
#include "scan/key_caption.h"
#include "scan/reg_key.h"

namespace removal {

TBackup CollectBackup(const scan::TRegistryApi& api, IValueReader& reader,
                      const TSelectedValues& values, const std::function<void()>& pump) {
    TBackup backup;
    // Each entry starts as boGone, which is what the selections of a key that does not open keep.
    backup.Entries.resize(values.Count());
    scan::TRegKey registry(api);
    for (const TKeyGroup& group : GroupByKey(values, backup.Entries, pump)) {
        if (registry.Open({group.Root, group.Path}) != ERROR_SUCCESS)
            continue;  // gone: nothing to save
        TBackupKey key;
        key.Name = scan::FullKeyName(group.Root, group.Path);
        for (size_t name = 0; name < group.Names.size(); ++name) {
            scan::TRawValue value;
            const TValueRead read = reader.Read(registry, group.Names[name], value);
            pump();
            bool saved = false;
            // One read serves every selection of the same name, yet each is judged against its own
            // listed type and text, so their outcomes can differ.
            for (const size_t index : group.Selections[name]) {
                TBackupEntry& entry = backup.Entries[index];
                const TSelectedValue listed = values.At(index);
                if (read == TValueRead::vrGone) {
                    entry.Outcome = TBackupOutcome::boGone;
                } else if (read == TValueRead::vrRead &&
                           IsAsListed(value, listed.Type, listed.Text)) {
                    // Both places are taken before the value and its key are appended. They hold
                    // because a saved value is pushed right after this loop, and a key with a
                    // value is pushed after its names: the first value of the first saved key gets
                    // 0 and 0.
                    entry = TBackupEntry{TBackupOutcome::boSaved, backup.Keys.size(),
                                         key.Values.size()};
                    saved = true;
                } else {
                    entry.Outcome = TBackupOutcome::boLeft;  // unreadable, or changed
                }
            }
            if (saved) {
                // The read's buffer may be far larger than the value: the
                // backup keeps only the value's bytes.
                value.Data.shrink_to_fit();
                key.Values.push_back(TBackupValue{group.Names[name], std::move(value)});
            }
        }
        if (!key.Values.empty()) backup.Keys.push_back(std::move(key));
    }
    return backup;
}

TTextPieces BackupText(const TBackup& backup, const std::function<void()>& pump,
                       size_t pieceChars) {
    // The backup and the pump are captured by reference and must outlive the returned function;
    // its position is its own.
    return [&backup, &pump, pieceChars, next = size_t{0},
            started = false](std::wstring& piece) mutable {
        if (!started) {
            started = true;
            piece = RegFileHeader();
            return true;
        }
        if (next == backup.Keys.size()) return false;
        pump();
        // Keys are never split, so a piece can run past pieceChars by part of its last key. The
        // piece has to come in empty, since text is appended to it.
        while (next < backup.Keys.size() && piece.size() < pieceChars)
            AppendRegKey(piece, backup.Keys[next++]);
        return true;
    };
}

}  // namespace removal
