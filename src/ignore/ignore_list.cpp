#include "ignore/ignore_list.h"

#include <iterator>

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
    return Add(TIgnoreEntry{TIgnoreKind::ikKey, FormatKeyAddress(*key), {}});
}

TAddOutcome TIgnoreList::AddValue(std::wstring_view keyAddress, std::wstring_view name) {
    const std::optional<TKeyAddress> key = ParseKeyAddress(keyAddress);
    if (!key || HasLoneSurrogate(key->Path) || HasLoneSurrogate(name))
        return TAddOutcome::aoRefused;
    return Add(TIgnoreEntry{TIgnoreKind::ikValue, FormatKeyAddress(*key), std::wstring(name)});
}

TAddOutcome TIgnoreList::AddFindingKey(const scan::TFinding& finding) {
    const std::optional<std::wstring> address = AddressOfFindingKey(finding.Key);
    return address ? AddKey(*address) : TAddOutcome::aoRefused;
}

TAddOutcome TIgnoreList::AddFindingValue(const scan::TFinding& finding) {
    const std::optional<std::wstring> address = AddressOfFindingKey(finding.Key);
    return address ? AddValue(*address, finding.Name) : TAddOutcome::aoRefused;
}

const std::vector<TIgnoreEntry>& TIgnoreList::Entries() const {
    PlaceLaterKeys();
    return FEntries;
}

void TIgnoreList::Remove(std::vector<size_t> indices) {
    PlaceLaterKeys();
    std::vector<bool> leaves(FEntries.size(), false);
    for (const size_t place : indices)
        if (place < FEntries.size()) leaves[place] = true;
    size_t kept = 0;
    for (size_t place = 0; place < FEntries.size(); ++place) {
        if (leaves[place]) {
            FIndex.erase(IndexEntryOf(FEntries[place]));
            if (place < FKeyCount) --FKeyCount;
            continue;
        }
        if (kept != place) FEntries[kept] = std::move(FEntries[place]);
        ++kept;
    }
    FEntries.resize(kept);
}

void TIgnoreList::Clear() noexcept {
    FEntries.clear();
    FKeyCount = 0;
    FLaterKeys.clear();
    FIndex.clear();
}

size_t TIgnoreList::TIndexHash::operator()(const TIndexEntry& entry) const {
    return HashRegistryName(
        entry.Name, HashKey(TKeyView{entry.Root, entry.Path}) + static_cast<size_t>(entry.Kind));
}

bool TIgnoreList::TIndexSame::operator()(const TIndexEntry& a, const TIndexEntry& b) const {
    return a.Kind == b.Kind &&
           CompareKeys(TKeyView{a.Root, a.Path}, TKeyView{b.Root, b.Path}) == 0 &&
           CompareRegistryNames(a.Name, b.Name) == 0;
}

TIgnoreList::TIndexEntry TIgnoreList::IndexEntryOf(const TIgnoreEntry& entry) const {
    const std::optional<TKeyAddress> key = ParseKeyAddress(entry.Key);  // made by FormatKeyAddress
    const TKeyView view = SameKeyUnderCurrentUser(ViewOf(*key), FSid);
    return TIndexEntry{entry.Kind, view.Root, std::wstring(view.Path), entry.Name};
}

TAddOutcome TIgnoreList::Add(TIgnoreEntry entry) {
    if (!FIndex.insert(IndexEntryOf(entry)).second) return TAddOutcome::aoPresent;
    if (entry.Kind == TIgnoreKind::ikValue) {
        FEntries.push_back(std::move(entry));
    } else if (FKeyCount == FEntries.size() && FLaterKeys.empty()) {
        FEntries.push_back(std::move(entry));
        ++FKeyCount;
    } else {
        FLaterKeys.push_back(std::move(entry));
    }
    return TAddOutcome::aoAdded;
}

void TIgnoreList::PlaceLaterKeys() const {
    if (FLaterKeys.empty()) return;
    FEntries.insert(FEntries.begin() + static_cast<ptrdiff_t>(FKeyCount),
                    std::make_move_iterator(FLaterKeys.begin()),
                    std::make_move_iterator(FLaterKeys.end()));
    FKeyCount += FLaterKeys.size();
    FLaterKeys.clear();
}

}  // namespace ignore
