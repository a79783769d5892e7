#include "ignore/ignore_matcher.h"

#include <optional>

namespace ignore {
namespace {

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
            FKeys.insert(THeldKey{view.Root, std::wstring(view.Path)});
        else
            FValues.insert(THeldValue{view.Root, std::wstring(view.Path), entry.Name});
    }
}

bool TIgnoreMatcher::IgnoresKey(const TKeyAddress& key) const {
    return KeyOrAboveHeld(SameKeyUnderCurrentUser(TKeyView{key.Root, key.Path}, FSid));
}

bool TIgnoreMatcher::IgnoresValue(const TKeyAddress& key, std::wstring_view name) const {
    const TKeyView view = SameKeyUnderCurrentUser(TKeyView{key.Root, key.Path}, FSid);
    return ValueHeld(view, name) || KeyOrAboveHeld(view);
}

bool TIgnoreMatcher::IgnoresFinding(const scan::TFinding& finding) const {
    const std::optional<std::wstring> address = AddressOfFindingKey(finding.Key);
    if (!address) return false;
    const std::optional<TKeyAddress> key = ParseKeyAddress(*address);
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

}  // namespace ignore
