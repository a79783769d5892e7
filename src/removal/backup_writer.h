// The backup a Remove writes before it deletes anything: a registry file in
// the Registry Editor's "Version 5.00" format (UTF-16LE with a byte-order
// mark, CRLF line ends), which restores every saved value byte for byte when
// it is imported (double-click, or `reg import FILE`).
//
// Error model: FormatRegFile cannot fail. WriteBackupFile throws
// win32::EAppError ("Could not write the backup file <path>; nothing was
// removed") when the file cannot be written whole, after deleting whatever
// part of it was written.
#pragma once

#include <windows.h>

#include <string>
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

// One value's line(s): "name"=data, with hex data wrapped at 80 characters.
std::wstring FormatRegValue(const std::wstring& name, const scan::TRawValue& value);

// The whole file's text, header included, without the byte-order mark.
std::wstring FormatRegFile(const std::vector<TBackupKey>& keys);

// The file name for a backup made at `time` (local): "2026-12-15 19-31-44.reg",
// or with " (2)", " (3)"... for attempt 2, 3...
std::wstring BackupFileName(const SYSTEMTIME& time, int attempt);

// Creates `folder` with its parents when needed, then a new file in it named
// after `time` (the first free name: two backups never share a file), writes
// `text` and flushes it. Returns the file's path.
std::wstring WriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                             const std::wstring& text);

}  // namespace removal
