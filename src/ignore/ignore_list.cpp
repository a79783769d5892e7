/*
 * Keeps the ignored keys and values, each once, in the order that Entries shows and Remove counts
 * by. The methods that add keys, values and findings bring the address to one form and end in Add,
 * which asks FIndex whether an equal entry is held. FIndex knows entries by place, counted through
 * FEntries and on through FLaterKeys, where keys added after a value wait. Entries, Remove and the
 * next added value merge them through PlaceLaterKeys, which changes places and so rebuilds the
 * index.
 */
#include "ignore/ignore_list.h"

#include <iterator>

#include "base/registry_names.h"
#include "ignore/key_address.h"
#include "ignore/utf8.h"

namespace ignore {
TIgnoreList::TIgnoreList() : FSid(ignore::CurrentUserSid()) {}

TAddOutcome TIgnoreList::AddKey(std::wstring_view keyAddress) {
    const std::optional<TKeyAddress> key = ParseKeyAddress(keyAddress);
    // Refused here because a single lone surrogate would make IgnoreListJson give up the whole
    // list.
    if (!key || HasLoneSurrogate(key->Path)) return TAddOutcome::aoRefused;
    return Add(TIgnoreEntry{TIgnoreKind::ikKey, FormatKeyAddress(*key), {}});
}

TAddOutcome TIgnoreList::AddValue(std::wstring_view keyAddress, std::wstring_view name) {
    const std::optional<TKeyAddress> key = ParseKeyAddress(keyAddress);
    if (!key || HasLoneSurrogate(key->Path) || HasLoneSurrogate(name))
        return TAddOutcome::aoRefused;
    return Add(TIgnoreEntry{TIgnoreKind::ikValue, FormatKeyAddress(*key), std::wstring(name)});
}

TAddOutcome TIgnoreList::AddFindingKey(const scan::TFinding& finding) {
    const std::optional<TKeyAddress> key = AddressOfKey(finding.Key);
    return key ? AddKey(FormatKeyAddress(*key)) : TAddOutcome::aoRefused;
}

TAddOutcome TIgnoreList::AddFindingValue(const scan::TFinding& finding) {
    const std::optional<TKeyAddress> key = AddressOfKey(finding.Key);
    return key ? AddValue(FormatKeyAddress(*key), finding.Name) : TAddOutcome::aoRefused;
}

const std::vector<TIgnoreEntry>& TIgnoreList::Entries() const {
    PlaceLaterKeys();
    return FEntries;
}

// The indices are places in what Entries answered, with nothing added since; a repeated one counts
// once and one past the end is passed over.
void TIgnoreList::Remove(std::vector<size_t> indices) {
    PlaceLaterKeys();
    std::vector<bool> leaves(FEntries.size(), false);
    for (const size_t place : indices)
        if (place < FEntries.size()) leaves[place] = true;
    size_t kept = 0;
    for (size_t place = 0; place < FEntries.size(); ++place) {
        if (leaves[place]) {
            if (place < FKeyCount) --FKeyCount;
            continue;
        }
        if (kept != place) FEntries[kept] = std::move(FEntries[place]);
        ++kept;
    }
    FEntries.resize(kept);
    Reindex();
}

void TIgnoreList::Clear() noexcept {
    FEntries.clear();
    FKeyCount = 0;
    FLaterKeys.clear();
    FIndex.Clear();
}

TKeyView TIgnoreList::ComparedKey(const TIgnoreEntry& entry) const {
    // Held keys are in the address form FormatKeyAddress makes.
    return SameKeyUnderCurrentUser(ViewKeyAddress(entry.Key).value_or(TKeyView{}), FSid);
}

// Must agree with Same: entries it takes for equal need equal hashes. The kind goes into the seed
// because a key's entry and that of its default value both have an empty name.
size_t TIgnoreList::HashOf(const TIgnoreEntry& entry) const {
    return base::HashRegistryName(entry.Name,
                                  HashKey(ComparedKey(entry)) + static_cast<size_t>(entry.Kind));
}

bool TIgnoreList::Same(const TIgnoreEntry& a, const TIgnoreEntry& b) const {
    return a.Kind == b.Kind && CompareKeys(ComparedKey(a), ComparedKey(b)) == 0 &&
           base::SameRegistryName(a.Name, b.Name);
}

// With 3 entries and 2 later keys, places 3 and 4 are FLaterKeys[0] and FLaterKeys[1].
const TIgnoreEntry& TIgnoreList::At(uint32_t place) const {
    return place < FEntries.size() ? FEntries[place] : FLaterKeys[place - FEntries.size()];
}

void TIgnoreList::Reindex() const {
    FIndex.Clear();
    FIndex.Reserve(FEntries.size() + FLaterKeys.size());
    for (size_t place = 0; place < FEntries.size() + FLaterKeys.size(); ++place) {
        const auto at = static_cast<uint32_t>(place);
        FIndex.Add(at, HashOf(At(at)));
    }
}

TAddOutcome TIgnoreList::Add(TIgnoreEntry entry) {
    const size_t hash = HashOf(entry);
    if (FIndex.Find(hash, [&](uint32_t place) { return Same(At(place), entry); }))
        return TAddOutcome::aoPresent;
    if (entry.Kind == TIgnoreKind::ikValue) {
        PlaceLaterKeys();  // the values follow every key
        FEntries.push_back(std::move(entry));
    } else if (FKeyCount == FEntries.size() && FLaterKeys.empty()) {
        FEntries.push_back(std::move(entry));
        ++FKeyCount;
    } else {
        // Inserting before the values would move them and rebuild the index for each key; set
        // aside, a run of keys costs one rebuild.
        FLaterKeys.push_back(std::move(entry));
    }
    FIndex.Add(static_cast<uint32_t>(FEntries.size() + FLaterKeys.size() - 1), hash);
    return TAddOutcome::aoAdded;
}

// From key K0, value V0 and later keys K1 and K2 it makes K0, K1, K2, V0: FKeyCount goes from 1 to
// 3, and V0 from place 1 to 3.
void TIgnoreList::PlaceLaterKeys() const {
    if (FLaterKeys.empty()) return;
    FEntries.insert(FEntries.begin() + static_cast<ptrdiff_t>(FKeyCount),
                    std::make_move_iterator(FLaterKeys.begin()),
                    std::make_move_iterator(FLaterKeys.end()));
    FKeyCount += FLaterKeys.size();
    // Cleared before Reindex, which would otherwise index the moved-out entries too.
    FLaterKeys.clear();
    Reindex();  // the values have moved
}

}  // namespace ignore
