#include "scan/key_caption.h"

#include "base/registry_names.h"
#include "scan/key_path.h"
#include "scan/roots.h"
#include "scan/walked_keys.h"

namespace scan {
namespace {

// Where a root's captions come in the order of captions: each caption
// begins with its root's name and ": ", and the names (none for a handle
// that is none of the three) part before either ends, so keys under
// different roots are ordered by their roots alone.
int RootRank(HKEY root) {
    if (root == HKEY_CURRENT_USER) return 1;
    if (root == HKEY_LOCAL_MACHINE) return 2;
    if (root == HKEY_USERS) return 3;
    return 0;  // ": ..." before "HKEY_..."
}

// The path as the caption shows it after the root's name and ": ": the
// root's own path as nothing, and below HKEY_LOCAL_MACHINE without its
// leading backslash.
std::wstring_view CaptionPath(HKEY root, std::wstring_view absolutePath) {
    if (absolutePath == L"\\") return {};
    return root == HKEY_LOCAL_MACHINE ? base::StripLeadingBackslash(absolutePath) : absolutePath;
}

}  // namespace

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
    return (RootNameOf(root) + L": ").append(CaptionPath(root, absolutePath));
}

int CompareKeyCaptions(const TRegistryKey& a, const TRegistryKey& b) {
    const int rankA = RootRank(a.Root), rankB = RootRank(b.Root);
    if (rankA != rankB) return rankA < rankB ? -1 : 1;
    return base::CompareNameTexts(CaptionPath(a.Root, a.Path), CaptionPath(b.Root, b.Path));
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
