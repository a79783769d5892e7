// The text of a registry file in the Registry Editor's "Version 5.00" format:
// what a backup holds, formatted here without any file or registry access.
// Importing the text (double-click, or `reg import FILE`) restores every value
// byte for byte.
//
// Error model: nothing here fails.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "scan/registry_cursor.h"

namespace removal {

struct TBackupValue {
    std::wstring Name;  // empty for the key's default value
    scan::TRawValue Value;
};

struct TBackupKey {
    std::wstring Name;  // full key name: "HKEY_CURRENT_USER\Software\X"
    std::vector<TBackupValue> Values;
};

// True when the format can carry the value name so that the Registry Editor
// of Windows reads it back as the same name: it holds no NUL, CR or LF.
bool FitsRegName(std::wstring_view name);

// One value's line(s): "name"=data, with hex data wrapped at 80 characters
// (each broken line ends in ",\" and the next begins with two spaces). A name
// that FitsRegName refuses is still written on one line, its NUL, CR and LF
// as "\0", "\r" and "\n", which the Registry Editor of Windows does not read
// back: the backup never holds such a name.
std::wstring FormatRegValue(const std::wstring& name, const scan::TRawValue& value);

// The whole file's text, header included, without the byte-order mark.
std::wstring FormatRegFile(const std::vector<TBackupKey>& keys);

// The same in pieces, for a file written as it is formatted: the header,
// then each key's lines appended in turn.
std::wstring RegFileHeader();
void AppendRegKey(std::wstring& out, const TBackupKey& key);

}  // namespace removal
