#include "ignore/ignore_list.h"

#include <algorithm>

#include "ignore/key_address.h"
#include "ignore/utf8.h"

namespace ignore {
namespace {

TKeyView ViewOf(const TKeyAddress& key) { return TKeyView{key.Root, key.Path}; }

}  // namespace

TIgnoreList::TIgnoreList() : FSid(ignore::CurrentUserSid()) {}

TAddOutcome TIgnoreList::AddKey(std::wstring_view keyAddress) {
    const std::optional<TKeyAddress> key = ParseKeyAddress(keyAddress);
    if (!key || HasLoneSurrogate(key->Path)) return TAddOutcome::aoRefused;
    TIgnoreEntry entry{TIgnoreKind::ikKey, FormatKeyAddress(*key), {}};
    if (Holds(entry)) return TAddOutcome::aoPresent;
    FEntries.insert(FEntries.begin() + static_cast<ptrdiff_t>(KeyCount()), std::move(entry));
    return TAddOutcome::aoAdded;
}

TAddOutcome TIgnoreList::AddValue(std::wstring_view keyAddress, std::wstring_view name) {
    const std::optional<TKeyAddress> key = ParseKeyAddress(keyAddress);
    if (!key || HasLoneSurrogate(key->Path) || HasLoneSurrogate(name))
        return TAddOutcome::aoRefused;
    TIgnoreEntry entry{TIgnoreKind::ikValue, FormatKeyAddress(*key), std::wstring(name)};
    if (Holds(entry)) return TAddOutcome::aoPresent;
    FEntries.push_back(std::move(entry));
    return TAddOutcome::aoAdded;
}

TAddOutcome TIgnoreList::AddFindingKey(const scan::TFinding& finding) {
    const std::optional<TKeyAddress> key = AddressOfKey(finding.Key);
    return key ? AddKey(FormatKeyAddress(*key)) : TAddOutcome::aoRefused;
}

TAddOutcome TIgnoreList::AddFindingValue(const scan::TFinding& finding) {
    const std::optional<TKeyAddress> key = AddressOfKey(finding.Key);
    return key ? AddValue(FormatKeyAddress(*key), finding.Name) : TAddOutcome::aoRefused;
}

void TIgnoreList::Remove(std::vector<size_t> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto place = indices.rbegin(); place != indices.rend(); ++place)
        if (*place < FEntries.size())
            FEntries.erase(FEntries.begin() + static_cast<ptrdiff_t>(*place));
}

size_t TIgnoreList::KeyCount() const {
    return static_cast<size_t>(
        std::count_if(FEntries.begin(), FEntries.end(),
                      [](const TIgnoreEntry& e) { return e.Kind == TIgnoreKind::ikKey; }));
}

bool TIgnoreList::Holds(const TIgnoreEntry& entry) const {
    const std::optional<TKeyAddress> key = ParseKeyAddress(entry.Key);
    const TKeyView view = SameKeyUnderCurrentUser(ViewOf(*key), FSid);
    return std::any_of(FEntries.begin(), FEntries.end(), [&](const TIgnoreEntry& held) {
        if (held.Kind != entry.Kind) return false;
        const std::optional<TKeyAddress> heldKey = ParseKeyAddress(held.Key);
        return CompareKeys(SameKeyUnderCurrentUser(ViewOf(*heldKey), FSid), view) == 0 &&
               CompareRegistryNames(held.Name, entry.Name) == 0;
    });
}

}  // namespace ignore
