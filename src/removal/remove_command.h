// The Remove command: deletes the values behind the selected findings, after
// the user confirms, and then scans again. Before it deletes anything it saves
// the present type and data of those values in a new registry file in the
// backup folder, which restores them when imported.
//
// Error model: a backup that cannot be written whole throws win32::EAppError
// ("Could not write the backup file <path> ...; nothing was removed") before
// anything is deleted. A key that cannot be opened throws win32::EAppError
// ("Error opening registry key <path>") and ends the command; values deleted
// before it stay deleted. A value that is already gone is passed over silently.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "scan/registry_cursor.h"
#include "scan/registry_scan.h"
#include "scan/scan_window.h"

namespace removal {

struct TKeyCaption {
    HKEY Root = nullptr;  // nullptr when the root name is none of the three
    std::wstring Path;    // absolute: begins with "\"
};

// Turns a finding's key text ("HKEY_CURRENT_USER: \Software\X") back into
// its root and absolute path.
TKeyCaption SplitKeyCaption(std::wstring_view keyText);

// %LOCALAPPDATA%\Orvane\Backups, where each Remove saves what it deletes.
std::wstring DefaultBackupFolder();

class TRemoveCommand {
public:
    TRemoveCommand(scan::TRegistryCursor& registry, scan::IScanWindow& window,
                   scan::TRegistryScan& scanner, std::wstring backupFolder = DefaultBackupFolder())
        : registry_(registry), window_(window), scanner_(scanner),
          backupFolder_(std::move(backupFolder)) {}

    // The Remove button. Does nothing while a scan is running.
    void Execute();

private:
    scan::TRegistryCursor& registry_;
    scan::IScanWindow& window_;
    scan::TRegistryScan& scanner_;
    std::wstring backupFolder_;
};

}  // namespace removal
