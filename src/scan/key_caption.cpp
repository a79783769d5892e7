#include "scan/key_caption.h"

#include "scan/key_path.h"
#include "scan/roots.h"
#include "scan/walked_keys.h"

namespace scan {

TRegistryKey SplitKeyCaption(std::wstring_view keyText) {
    // Without a ":" the root name is empty and the path starts at the second
    // character, as if the colon stood just before the text.
    const size_t colon = keyText.find(L':');
    const std::wstring_view rootName =
        colon == std::wstring_view::npos ? std::wstring_view() : keyText.substr(0, colon);
    const size_t start = colon == std::wstring_view::npos ? 1 : colon + 2;
    const std::wstring_view path =
        start < keyText.size() ? keyText.substr(start) : std::wstring_view();
    return TRegistryKey{RootHandleOf(rootName), AddLeadingBackslash(path)};
}

std::wstring KeyCaptionOf(HKEY root, std::wstring_view absolutePath) {
    std::wstring text = RootNameOf(root) + L": ";
    if (absolutePath == L"\\") return text;
    if (root == HKEY_LOCAL_MACHINE && !absolutePath.empty()) absolutePath.remove_prefix(1);
    return text.append(absolutePath);
}

std::wstring RootNameOf(HKEY root) {
    for (const TRootEntry& entry : Roots())
        if (entry.Handle == root) return std::wstring(entry.Name);
    return {};
}

std::wstring FullKeyName(HKEY root, std::wstring_view absolutePath) {
    std::wstring name = RootNameOf(root);
    if (absolutePath != L"\\") name += absolutePath;
    return name;
}

TRegistryKey SplitFullKeyName(std::wstring_view name) {
    for (const TRootEntry& entry : Roots()) {
        if (name.substr(0, entry.Name.size()) != entry.Name) continue;
        const std::wstring_view rest = name.substr(entry.Name.size());
        if (rest.empty() || rest.front() == L'\\')
            return TRegistryKey{entry.Handle, AddLeadingBackslash(rest)};
    }
    return TRegistryKey{nullptr, AddLeadingBackslash(name)};
}

bool IsInScannedArea(const TRegistryKey& key) {
    for (const TRootEntry& entry : Roots())
        if (entry.Handle == key.Root)
            return entry.StartPath == L"\\" || IsAtOrBelow(entry.StartPath, key.Path);
    return false;
}

}  // namespace scan
