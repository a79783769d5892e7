#include "removal/backup_group.h"

#include <map>
#include <string_view>
#include <utility>

#include "removal/reg_text.h"

namespace removal {
namespace {

// Key paths and value names are the same in the registry whatever their
// case: this form of them compares equal exactly when the registry's does.
std::wstring Folded(std::wstring_view text) {
    std::wstring out(text);
    if (!out.empty())
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                        static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr, 0);
    return out;
}

}  // namespace

std::vector<TKeyGroup> GroupByKey(const TSelectedValues& values, std::vector<TBackupEntry>& entries,
                                  const std::function<void()>& pump) {
    std::vector<TKeyGroup> groups;
    std::map<std::pair<HKEY, std::wstring>, size_t> groupOf;
    std::vector<std::map<std::wstring, size_t>> nameOf;
    for (size_t i = 0; i < values.Count(); ++i) {
        pump();
        const TSelectedValue value = values.At(i);
        if (!value.Key.Root) continue;  // no such root: gone
        if (!FitsRegName(value.Key.Path) || !FitsRegName(value.Name)) {
            entries[i].Outcome = TBackupOutcome::boLeft;
            continue;
        }
        const auto [group, addedGroup] =
            groupOf.try_emplace({value.Key.Root, Folded(value.Key.Path)}, groups.size());
        if (addedGroup) {
            groups.push_back(TKeyGroup{value.Key.Root, value.Key.Path, {}, {}});
            nameOf.emplace_back();
        }
        TKeyGroup& key = groups[group->second];
        const auto [name, addedName] =
            nameOf[group->second].try_emplace(Folded(value.Name), key.Names.size());
        if (addedName) {
            key.Names.push_back(value.Name);
            key.Selections.emplace_back();
        }
        key.Selections[name->second].push_back(i);
    }
    return groups;
}

}  // namespace removal
