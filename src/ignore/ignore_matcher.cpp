#include "ignore/ignore_matcher.h"

#include <algorithm>
#include <optional>

namespace ignore {
namespace {

int CompareValues(TKeyView keyA, std::wstring_view nameA, TKeyView keyB, std::wstring_view nameB) {
    const int byKey = CompareKeys(keyA, keyB);
    return byKey != 0 ? byKey : CompareRegistryNames(nameA, nameB);
}

std::wstring_view WithoutLeadingBackslash(std::wstring_view path) {
    if (!path.empty() && path.front() == L'\\') path.remove_prefix(1);
    return path;
}

}  // namespace

TIgnoreMatcher::TIgnoreMatcher(const TIgnoreList& list) : FSid(list.CurrentUserSid()) {
    for (const TIgnoreEntry& entry : list.Entries()) {
        const std::optional<TKeyAddress> key = ParseKeyAddress(entry.Key);
        if (!key) continue;  // the list holds none such
        const TKeyView view = SameKeyUnderCurrentUser(TKeyView{key->Root, key->Path}, FSid);
        if (entry.Kind == TIgnoreKind::ikKey)
            FKeys.push_back(THeldKey{view.Root, std::wstring(view.Path)});
        else
            FValues.push_back(THeldValue{view.Root, std::wstring(view.Path), entry.Name});
    }
    std::sort(FKeys.begin(), FKeys.end(), [](const THeldKey& a, const THeldKey& b) {
        return CompareKeys({a.Root, a.Path}, {b.Root, b.Path}) < 0;
    });
    std::sort(FValues.begin(), FValues.end(), [](const THeldValue& a, const THeldValue& b) {
        return CompareValues({a.Root, a.Path}, a.Name, {b.Root, b.Path}, b.Name) < 0;
    });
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

bool TIgnoreMatcher::SkipsKey(HKEY root, std::wstring_view parentPath, std::wstring_view name) {
    if (FKeys.empty()) return false;
    parentPath = WithoutLeadingBackslash(parentPath);
    FPathBuffer.assign(parentPath);
    if (!parentPath.empty() && !name.empty()) FPathBuffer += L'\\';
    FPathBuffer.append(name);
    return KeyOrAboveHeld(SameKeyUnderCurrentUser(TKeyView{root, FPathBuffer}, FSid));
}

bool TIgnoreMatcher::SkipsValue(HKEY root, std::wstring_view keyPath, std::wstring_view name) {
    if (FValues.empty()) return false;
    return ValueHeld(
        SameKeyUnderCurrentUser(TKeyView{root, WithoutLeadingBackslash(keyPath)}, FSid), name);
}

bool TIgnoreMatcher::KeyOrAboveHeld(TKeyView key) const {
    if (FKeys.empty()) return false;
    // The root itself, then each key on the way down to this one.
    if (KeyHeld(TKeyView{key.Root, {}})) return true;
    for (size_t end = key.Path.find(L'\\'); end != std::wstring_view::npos;
         end = key.Path.find(L'\\', end + 1))
        if (KeyHeld(TKeyView{key.Root, key.Path.substr(0, end)})) return true;
    return !key.Path.empty() && KeyHeld(key);
}

bool TIgnoreMatcher::KeyHeld(TKeyView key) const {
    const auto place =
        std::lower_bound(FKeys.begin(), FKeys.end(), key, [](const THeldKey& held, TKeyView k) {
            return CompareKeys({held.Root, held.Path}, k) < 0;
        });
    return place != FKeys.end() && CompareKeys({place->Root, place->Path}, key) == 0;
}

bool TIgnoreMatcher::ValueHeld(TKeyView key, std::wstring_view name) const {
    const auto before = [&](const THeldValue& held) {
        return CompareValues({held.Root, held.Path}, held.Name, key, name) < 0;
    };
    const auto place = std::partition_point(FValues.begin(), FValues.end(), before);
    return place != FValues.end() &&
           CompareValues({place->Root, place->Path}, place->Name, key, name) == 0;
}

}  // namespace ignore
