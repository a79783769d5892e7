// The backups in a folder, newest first, as the Backups window lists them.
//
// Error model: ListBackups does not fail: a folder that is missing or cannot
// be read lists nothing, and a file that cannot be read is listed with
// Readable false and its problem.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/message.h"
#include "removal/backup_folder.h"
#include "restore/reg_reader.h"

namespace restore {

struct TBackupListItem {
    std::wstring Path;      // the file's full path
    std::wstring FileName;  // its name in the folder
    FILETIME LastWrite{};   // UTC, as the file system keeps it
    // The file's last-write time in local time, in the main list's format
    // ("mm/dd/yyyy hh:mmAM" with the user's separators).
    std::wstring Date;
    bool Readable = false;
    size_t ValueCount = 0;   // when Readable
    base::TMessage Problem;  // when not: what is wrong, with the line (restore/reg_reader.h)
};

// Every "*.reg" file of `folder`, newest last write first (by name, last
// first, for equal times); each read whole for its count of values, `pump`
// run as the reading goes (restore/reg_reader.h).
std::vector<TBackupListItem> ListBackups(
    const std::wstring& folder = removal::DefaultBackupFolder(), const TReadPump& pump = {});

// The main list's date text of a file time (UTC), in local time.
std::wstring LocalDateText(const FILETIME& utc);

}  // namespace restore
