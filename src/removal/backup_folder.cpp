/*
 * Puts together the default backup folder's path and the time-stamped file names used for backups.
 */
#include "removal/backup_folder.h"

#include <cstdio>

#include "base/user_folder.h"

namespace removal {

std::wstring DefaultBackupFolder() { return base::OrvaneUserFolder() + L"\\Backups"; }

std::wstring BackupFileName(const SYSTEMTIME& time, int attempt) {
    wchar_t buffer[64];
    // Hyphens part the hours, minutes and seconds because Windows file names cannot hold a colon.
    std::swprintf(buffer, std::size(buffer), L"%04u-%02u-%02u %02u-%02u-%02u", time.wYear,
                  time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    std::wstring name = buffer;
    if (attempt > 1) name += L" (" + std::to_wstring(attempt) + L")";
    return name + L".reg";
}

}  // namespace removal
