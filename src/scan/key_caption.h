// A key's texts and their way back: the finding's key text
// ("HKEY_CURRENT_USER: \Software\X", "HKEY_LOCAL_MACHINE: Software\X") and
// the full key name a registry file writes ("HKEY_CURRENT_USER\Software\X").
//
// Error model: nothing here fails. A text whose root name is none of the
// three roots gives a null root (and a root that is none of them an empty
// name); a path given back is always absolute.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace scan {

struct TKeyCaption {
    HKEY Root = nullptr;  // nullptr when the root name is none of the three
    std::wstring Path;    // absolute: begins with "\"
};

// Turns a finding's key text ("HKEY_CURRENT_USER: \Software\X") back into
// its root and absolute path.
TKeyCaption SplitKeyCaption(std::wstring_view keyText);

// The finding's key text of a key: the root's name, ": " and the path, with
// its leading backslash under HKEY_CURRENT_USER and HKEY_USERS and without it
// under HKEY_LOCAL_MACHINE, as the scan writes them.
std::wstring KeyCaptionOf(HKEY root, std::wstring_view absolutePath);

// The name of one of the three roots; empty for any other handle.
std::wstring RootNameOf(HKEY root);

// The full key name: the root's name and the absolute path
// ("HKEY_CURRENT_USER\Software\X"); the root's name alone for the root itself.
std::wstring FullKeyName(HKEY root, std::wstring_view absolutePath);

// A full key name turned back into its root and absolute path. The root name
// matches exactly and must end the name or be followed by "\".
TKeyCaption SplitFullKeyName(std::wstring_view name);

}  // namespace scan
