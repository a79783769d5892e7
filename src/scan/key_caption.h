// A registry key as parts, and its texts: the finding's key caption
// ("HKEY_CURRENT_USER: \Software\X", "HKEY_LOCAL_MACHINE: Software\X") that
// the list, the details and the report tool show, and the full key name a
// registry file writes and the address form shows
// ("HKEY_CURRENT_USER\Software\X"). Each form has one formatter here, and a
// parser where text of that form comes back in (SplitKeyCaption,
// SplitFullKeyName).
//
// Error model: nothing here fails. A text whose root name is none of the
// three roots gives a null root (and a root that is none of them an empty
// name); a path given back is always absolute.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace scan {

// A key: its root and its path below it. Kept apart, so that a key moves to
// another root (or under another key) by its parts, never by its text.
struct TRegistryKey {
    TRegistryKey() = default;
    TRegistryKey(HKEY root, std::wstring path) : Root(root), Path(std::move(path)) {}

    HKEY Root = nullptr;  // nullptr when the root name read was none of the three
    std::wstring Path;    // absolute: begins with "\"; counted, so a NUL in it stays
};

// Turns a finding's key caption ("HKEY_CURRENT_USER: \Software\X") back into
// its root and absolute path.
TRegistryKey SplitKeyCaption(std::wstring_view keyText);

// The key caption of a key: the root's name, ": " and the path, with its
// leading backslash under HKEY_CURRENT_USER and HKEY_USERS and without it
// under HKEY_LOCAL_MACHINE, as the scan's cursor writes them.
std::wstring KeyCaptionOf(HKEY root, std::wstring_view absolutePath);
inline std::wstring KeyCaptionOf(const TRegistryKey& key) {
    return KeyCaptionOf(key.Root, key.Path);
}

// Orders keys as base::CompareNameTexts orders their key captions
// (KeyCaptionOf), without making the captions: a list's sort by key.
int CompareKeyCaptions(const TRegistryKey& a, const TRegistryKey& b);

// The name of one of the three roots; empty for any other handle.
std::wstring RootNameOf(HKEY root);

// The full key name: the root's name and the absolute path
// ("HKEY_CURRENT_USER\Software\X"); the root's name alone for the root itself.
std::wstring FullKeyName(HKEY root, std::wstring_view absolutePath);
inline std::wstring FullKeyName(const TRegistryKey& key) { return FullKeyName(key.Root, key.Path); }

// A full key name turned back into its root and absolute path. The root name
// matches exactly and must end the name or be followed by "\".
TRegistryKey SplitFullKeyName(std::wstring_view name);

// True when the key lies in an area the scan walks: HKEY_CURRENT_USER or
// HKEY_USERS (either root itself included), or HKEY_LOCAL_MACHINE\Software
// or a key below it, its names compared as the registry compares them
// (without regard to case: "\SOFTWARE\X" is there, "\SoftwareX" is not).
bool IsInScannedArea(const TRegistryKey& key);

}  // namespace scan
