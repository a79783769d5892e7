/*
 * Groups the selected values in one pass with two levels of lookup. `groupOf` finds a key's index
 * in `groups`, and `nameOf`, which grows in step with `groups`, finds a name's index within that
 * key. Both hold indexes, not pointers, so they stay right when the vectors grow.
 */
#include "removal/backup_group.h"

#include <functional>
#include <map>
#include <utility>

#include "base/registry_names.h"
#include "removal/reg_text.h"

namespace removal {
namespace {

// Keys by root, then by path as the registry compares names (whatever the
// case).
struct TKeyLess {
    bool operator()(const std::pair<HKEY, std::wstring>& a,
                    const std::pair<HKEY, std::wstring>& b) const noexcept {
        // std::less gives a total order for handles, which are pointers; a plain < need not.
        if (a.first != b.first) return std::less<HKEY>()(a.first, b.first);
        return base::CompareRegistryNames(a.second, b.second) < 0;
    }
};

}  // namespace

std::vector<TKeyGroup> GroupByKey(const TSelectedValues& values, std::vector<TBackupEntry>& entries,
                                  const std::function<void()>& pump) {
    std::vector<TKeyGroup> groups;
    std::map<std::pair<HKEY, std::wstring>, size_t, TKeyLess> groupOf;
    std::vector<std::map<std::wstring, size_t, base::TRegistryNameLess>> nameOf;
    for (size_t i = 0; i < values.Count(); ++i) {
        pump();
        const TSelectedValue value = values.At(i);
        if (!value.Key.Root) continue;  // no such root: gone
        if (!FitsRegName(value.Key.Path) || !FitsRegName(value.Name)) {
            // `entries` must already hold one element for each value.
            entries[i].Outcome = TBackupOutcome::boLeft;
            continue;
        }
        // For a new key, groups.size() is the index its group is about to take.
        const auto [group, addedGroup] =
            groupOf.try_emplace({value.Key.Root, value.Key.Path}, groups.size());
        if (addedGroup) {
            groups.push_back(TKeyGroup{value.Key.Root, value.Key.Path, {}, {}});
            nameOf.emplace_back();
        }
        TKeyGroup& key = groups[group->second];
        const auto [name, addedName] =
            nameOf[group->second].try_emplace(value.Name, key.Names.size());
        if (addedName) {
            key.Names.push_back(value.Name);
            key.Selections.emplace_back();
        }
        // If values 0 and 3 name "Run" and "run" in one key, Names holds "Run" and its selections
        // are {0, 3}.
        key.Selections[name->second].push_back(i);
    }
    return groups;
}

}  // namespace removal
