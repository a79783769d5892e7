// The backup a Remove writes before it deletes anything: the selected values
// that it may delete, read from the registry and saved in a new registry file
// (UTF-16LE with a byte-order mark, CRLF line ends; text from reg_text.h) in
// the backup folder (backup_folder.h, backup_file.h). Importing the file
// restores each of them byte for byte.
//
// A selected value goes into the backup only when it can come back from it
// and is still what the scan listed; Remove deletes nothing else.
//
// Error model: CollectBackup does not fail (what cannot be read is an
// outcome).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "removal/backup_file.h"
#include "removal/backup_folder.h"
#include "removal/reg_text.h"
#include "removal/selected_value.h"
#include "scan/registry_api.h"

namespace removal {

enum class TBackupOutcome {
    boSaved,  // in the backup, as listed: may be deleted
    boGone,   // the value, or its key, was not there: nothing to save
    boLeft,   // there, but not saved: it changed since the scan, could not be
              // read, or its name or key path holds a NUL, CR or LF
};

struct TBackupEntry {
    TBackupOutcome Outcome = TBackupOutcome::boGone;
    size_t Key = 0;    // boSaved: where the backup holds the value,
    size_t Value = 0;  // as Keys[Key].Values[Value]
};

struct TBackup {
    std::vector<TBackupKey> Keys;       // what the file holds
    std::vector<TBackupEntry> Entries;  // one per selected value, in order

    // The saved type and bytes of an entry whose outcome is boSaved.
    const scan::TRawValue& SavedValue(const TBackupEntry& entry) const {
        return Keys[entry.Key].Values[entry.Value].Value;
    }
};

// Reads every selected value once (values named twice, in any case, are the
// same value to the registry and are read and saved once) and decides each
// one's outcome. A value whose name or key path holds a NUL, CR or LF is
// never read: a terminated name would address another value, and the file
// cannot carry it. Each key is opened through `api`. `pump` runs after each
// value read.
TBackup CollectBackup(const scan::TRegistryApi& api, IValueReader& reader,
                      const TSelectedValues& values, const std::function<void()>& pump);

// The backup's file text in pieces of about `pieceChars` characters (the
// file's bytes are FormatRegFile's), running `pump` between pieces.
TTextPieces BackupText(const TBackup& backup, const std::function<void()>& pump,
                       size_t pieceChars = 1 << 16);

}  // namespace removal
