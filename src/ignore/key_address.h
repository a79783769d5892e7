// Key paths as the ignore list writes them: the form of the Registry
// Editor's address bar, the root's name, a backslash and the path below it
// ("HKEY_CURRENT_USER\Software\App"), and how registry names compare.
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

// Orders keys by root, then by path as CompareRegistryNames does.
int CompareKeys(TKeyView a, TKeyView b);

// Compares two names as the registry does: code unit by code unit, each
// upper-cased with the system's table (no locale, no normalisation; the
// comparison CompareStringOrdinal makes when it ignores case), then by
// length; negative, zero or positive.
int CompareRegistryNames(std::wstring_view a, std::wstring_view b);

// A code unit upper-cased with the system's table, as the registry compares
// names (RtlUpcaseUnicodeChar).
wchar_t RegistryUpcase(wchar_t c);

// A hash of a name that names CompareRegistryNames calls equal share;
// `seed` chains it after other parts of the same entry.
size_t HashRegistryName(std::wstring_view name, size_t seed = 0);

// The same for a key: its root, then its path.
size_t HashKey(TKeyView key);

// Orders texts as CompareRegistryNames does, texts equal so by their exact
// code units (a list's sort).
int CompareNameTexts(std::wstring_view a, std::wstring_view b);

// Orders keys as CompareNameTexts orders their key captions
// (scan::KeyCaptionOf), without making the captions: a list's sort by key.
int CompareKeyCaptions(const scan::TRegistryKey& a, const scan::TRegistryKey& b);

// The string form of the user the process runs as ("S-1-5-21-..."), from
// its token; empty when it cannot be read.
std::wstring CurrentUserSid();

}  // namespace ignore
