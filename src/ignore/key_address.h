// Key paths as the ignore list writes them: the form of the Registry
// Editor's address bar, the root's name, a backslash and the path below it
// ("HKEY_CURRENT_USER\Software\App"), and how keys so written compare (their
// names as base/registry_names compares them).
//
// Error model: parsing answers std::nullopt for a text that names no key of
// the three scanned roots; nothing here throws but std::bad_alloc.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "scan/key_caption.h"

namespace ignore {

struct TKeyAddress {
    HKEY Root = nullptr;  // HKEY_CURRENT_USER, HKEY_USERS or HKEY_LOCAL_MACHINE
    std::wstring Path;    // below the root, no leading "\"; empty for the root itself
};

// "HKEY_CURRENT_USER\Software\App", also with the short root names HKCU,
// HKU and HKLM; root names in any case. A root name alone is the root. Any
// other root, or a root name not followed by "\" or the end, gives nullopt.
std::optional<TKeyAddress> ParseKeyAddress(std::wstring_view address);

// The root's full name, then "\" and the path unless it is empty.
std::wstring FormatKeyAddress(const TKeyAddress& key);

// A key given by its parts (a finding's) as an address; nullopt when its
// root is none of the three.
std::optional<TKeyAddress> AddressOfKey(const scan::TRegistryKey& key);

// A key as the scan's cursor names it (root, path with or without its
// leading "\").
TKeyAddress AddressOfScanKey(HKEY root, std::wstring_view path);

// A key's root and path, viewed in another text.
struct TKeyView {
    HKEY Root = nullptr;
    std::wstring_view Path;  // no leading "\"
};

// ParseKeyAddress without a copy: the root and a view of the path in
// `address`.
std::optional<TKeyView> ViewKeyAddress(std::wstring_view address);

// The key itself, or, when it lies under HKEY_USERS\<sid> (or is that key),
// the same key under HKEY_CURRENT_USER: the registry shows the current user's
// keys in both places. An empty sid changes nothing.
TKeyView SameKeyUnderCurrentUser(TKeyView key, std::wstring_view sid);

// Orders keys by root, then by path as base::CompareRegistryNames does.
int CompareKeys(TKeyView a, TKeyView b);

// A hash of a key that keys CompareKeys calls equal share: its root, then
// its path (base::HashRegistryName).
size_t HashKey(TKeyView key);

// The string form of the user the process runs as ("S-1-5-21-..."), from
// its token; empty when it cannot be read.
std::wstring CurrentUserSid();

}  // namespace ignore
