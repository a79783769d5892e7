/*
 * Copies an ignore list into one text buffer with two hash indexes over it, one for keys and one
 * for values, and answers look-ups from them. Stored and queried keys alike first pass through
 * SameKeyUnderCurrentUser with the same SID, so both spellings of the user's keys hash and compare
 * alike. A key query then tries the root and each step of the path; a value query tries the
 * value's own key and name.
 */
#include "ignore/ignore_matcher.h"

#include <optional>

#include "base/registry_names.h"

namespace ignore {
TIgnoreMatcher::TIgnoreMatcher(const TIgnoreList& list) : FSid(list.CurrentUserSid()) {
    const std::vector<TIgnoreEntry>& entries = list.Entries();
    size_t text = 0;
    for (const TIgnoreEntry& entry : entries) text += entry.Key.size() + entry.Name.size();
    // The sum also counts the root names, which are not stored, so it is an upper bound and the
    // appends in Hold never reallocate.
    FText.reserve(text);
    for (const TIgnoreEntry& entry : entries) {
        const std::optional<TKeyView> key = ViewKeyAddress(entry.Key);
        if (!key) continue;  // the list holds none such
        const TKeyView view = SameKeyUnderCurrentUser(*key, FSid);
        if (entry.Kind == TIgnoreKind::ikKey) {
            if (!KeyHeld(view)) Hold(FKeys, FKeyIndex, view, {}, HashKey(view));
        } else if (!ValueHeld(view, entry.Name)) {
            Hold(FValues, FValueIndex, view, entry.Name,
                 base::HashRegistryName(entry.Name, HashKey(view)));
        }
    }
}

// With an empty FText, the path "Software\App" and the name "Run" give PathStart 0, PathLength 12,
// NameStart 12 and NameLength 3. The hash must be the one KeyHeld or ValueHeld computes for the
// same entry, or the look-up misses it.
void TIgnoreMatcher::Hold(std::vector<THeld>& held, TEntryIndex& index, TKeyView key,
                          std::wstring_view name, size_t hash) {
    const auto pathStart = static_cast<uint32_t>(FText.size());
    FText.append(key.Path);
    const auto nameStart = static_cast<uint32_t>(FText.size());
    FText.append(name);
    held.push_back(THeld{key.Root, pathStart, static_cast<uint32_t>(key.Path.size()), nameStart,
                         static_cast<uint32_t>(name.size())});
    index.Add(static_cast<uint32_t>(held.size() - 1), hash);
}

TKeyView TIgnoreMatcher::KeyOf(const THeld& held) const {
    return TKeyView{held.Root, std::wstring_view(FText).substr(held.PathStart, held.PathLength)};
}

std::wstring_view TIgnoreMatcher::NameOf(const THeld& held) const {
    return std::wstring_view(FText).substr(held.NameStart, held.NameLength);
}

bool TIgnoreMatcher::IgnoresKey(const TKeyAddress& key) const {
    return KeyOrAboveHeld(SameKeyUnderCurrentUser(TKeyView{key.Root, key.Path}, FSid));
}

bool TIgnoreMatcher::IgnoresValue(const TKeyAddress& key, std::wstring_view name) const {
    const TKeyView view = SameKeyUnderCurrentUser(TKeyView{key.Root, key.Path}, FSid);
    return ValueHeld(view, name) || KeyOrAboveHeld(view);
}

bool TIgnoreMatcher::IgnoresFinding(const scan::TFinding& finding) const {
    const std::optional<TKeyAddress> key = AddressOfKey(finding.Key);
    return key && IgnoresValue(*key, finding.Name);
}

// Joins the path in a member buffer so that its storage is reused from call to call; the view
// handed on is valid only until the next call. An empty parent with the name "Software" gives
// "Software", without a leading backslash.
bool TIgnoreMatcher::SkipsKey(HKEY root, std::wstring_view parentPath, std::wstring_view name) {
    if (FKeys.empty()) return false;
    parentPath = base::StripLeadingBackslash(parentPath);
    FPathBuffer.assign(parentPath);
    if (!parentPath.empty() && !name.empty()) FPathBuffer += L'\\';
    FPathBuffer.append(name);
    return KeyOrAboveHeld(SameKeyUnderCurrentUser(TKeyView{root, FPathBuffer}, FSid));
}

// Looks at held values only, unlike IgnoresValue: for a value below an ignored key this is false
// unless the value itself is held, so SkipsKey has to be asked on the way down.
bool TIgnoreMatcher::SkipsValue(HKEY root, std::wstring_view keyPath, std::wstring_view name) {
    if (FValues.empty()) return false;
    return ValueHeld(
        SameKeyUnderCurrentUser(TKeyView{root, base::StripLeadingBackslash(keyPath)}, FSid), name);
}

bool TIgnoreMatcher::KeyOrAboveHeld(TKeyView key) const {
    if (FKeys.empty()) return false;
    // The root itself, then each key on the way down to this one.
    if (KeyHeld(TKeyView{key.Root, {}})) return true;
    // For "Software\App\Sub" the loop tries "Software" and "Software\App"; the full path is left
    // to the last line, which passes over an empty path because the root was already tried.
    for (size_t end = key.Path.find(L'\\'); end != std::wstring_view::npos;
         end = key.Path.find(L'\\', end + 1))
        if (KeyHeld(TKeyView{key.Root, key.Path.substr(0, end)})) return true;
    return !key.Path.empty() && KeyHeld(key);
}

bool TIgnoreMatcher::KeyHeld(TKeyView key) const {
    return FKeyIndex
        .Find(HashKey(key),
              [&](uint32_t place) { return CompareKeys(KeyOf(FKeys[place]), key) == 0; })
        .has_value();
}

bool TIgnoreMatcher::ValueHeld(TKeyView key, std::wstring_view name) const {
    const auto same = [&](uint32_t place) {
        return CompareKeys(KeyOf(FValues[place]), key) == 0 &&
               base::SameRegistryName(NameOf(FValues[place]), name);
    };
    // The key's hash seeds the name's hash, in the same order as in the constructor.
    return FValueIndex.Find(base::HashRegistryName(name, HashKey(key)), same).has_value();
}

}  // namespace ignore
