// Where the backups of Remove are kept, and what each file is called.
//
// Error model: nothing here fails.
#pragma once

#include <windows.h>

#include <string>

namespace removal {

// %LOCALAPPDATA%\Orvane\Backups (the temporary folder's Orvane\Backups when
// there is no profile folder).
std::wstring DefaultBackupFolder();

// The file name for a backup made at `time` (local): "2026-12-15 19-31-44.reg",
// or with " (2)", " (3)"... for attempt 2, 3...
std::wstring BackupFileName(const SYSTEMTIME& time, int attempt);

}  // namespace removal
