#include "removal/backup.h"

#include <utility>

#include "removal/backup_group.h"
#include "scan/key_caption.h"

namespace removal {

TBackup CollectBackup(scan::TRegistryCursor& registry, IValueReader& reader,
                      const std::vector<TSelectedValue>& values) {
    TBackup backup;
    backup.Entries.resize(values.size());
    for (const TKeyGroup& group : GroupByKey(values, backup.Entries)) {
        registry.SetRootKey(group.Root);
        if (!registry.OpenKey(group.Path)) continue;  // gone: nothing to save
        TBackupKey key;
        key.Name = scan::FullKeyName(group.Root, group.Path);
        for (size_t name = 0; name < group.Names.size(); ++name) {
            scan::TRawValue value;
            const TValueRead read = reader.Read(registry, group.Names[name], value);
            bool saved = false;
            for (const size_t index : group.Selections[name]) {
                TBackupEntry& entry = backup.Entries[index];
                if (read == TValueRead::vrGone) {
                    entry.Outcome = TBackupOutcome::boGone;
                } else if (read == TValueRead::vrRead &&
                           IsAsListed(value, values[index].Type, values[index].Text)) {
                    entry = TBackupEntry{TBackupOutcome::boSaved, backup.Keys.size(),
                                         key.Values.size()};
                    saved = true;
                } else {
                    entry.Outcome = TBackupOutcome::boLeft;  // unreadable, or changed
                }
            }
            if (saved) key.Values.push_back(TBackupValue{group.Names[name], std::move(value)});
        }
        if (!key.Values.empty()) backup.Keys.push_back(std::move(key));
    }
    return backup;
}

}  // namespace removal
