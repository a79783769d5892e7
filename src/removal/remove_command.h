// The Remove command: deletes the values behind the selected findings, after
// the user confirms, and then scans again. Before it deletes anything it saves
// those values in a new registry file in the backup folder (backup.h), which
// restores them when imported.
//
// It deletes a selected value only when the backup holds it and, read once
// more just before the delete, it still has the backup's type and bytes. Any
// other selected value that is there is left in the registry: one whose name
// or key path holds a NUL, CR or LF (the registry calls would address another
// value, and the backup cannot carry it), one that changed since the scan,
// and one that could not be read. One information box then tells how many
// were left.
//
// While it reads the values for the backup, writes it and deletes, it runs
// the window's event pump as a scan does (so the window stays drawn and
// answers), with the scan's TBusy held: no command starts in that pump, and
// the buttons stay as they are. A close of the window then lets the
// deleting finish and skips the scan after it. The rows are read where they
// are, one at a time, never copied all at once.
//
// A protected row (scan/finding_kind.h: Windows Installer's records and
// policies) is never read, saved or deleted, whatever else is selected.
//
// Its window is told outcomes (base/message.h): nothing selected
// (miRemoveNoSelection, an error box), only protected rows selected
// (miRemoveOnlyProtected counted by them, an information box; nothing
// else happens), the question (a warning box: RemoveQuestion) and the
// values left (LeftNotice, an information box).
//
// Error model: a backup that cannot be written whole throws base::EAppError
// (miBackupNotWritten, removal/backup_file.h) before anything is deleted. A
// key that cannot be opened throws base::EAppError (miRemoveCannotOpenKey
// with the key's path) and ends the command; values deleted before it stay
// deleted. When values were left (as above), the error carries the notice
// that counts them (base::EAppError::Notice), which the error handler shows
// after the error box. A value that is already gone, or that cannot be
// deleted, is passed over silently.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "base/message.h"
#include "removal/backup.h"
#include "scan/key_caption.h"
#include "removal/selected_value.h"
#include "scan/registry_cursor.h"
#include "scan/registry_scan.h"
#include "scan/scan_window.h"

namespace removal {

class TRemoveCommand {
public:
    TRemoveCommand(scan::TRegistryCursor& registry, scan::IScanWindow& window,
                   scan::TRegistryScan& scan, std::wstring backupFolder = DefaultBackupFolder(),
                   IValueReader& reader = CursorValueReader())
        : FRegistry(registry),
          FWindow(window),
          FScan(scan),
          FBackupFolder(std::move(backupFolder)),
          FReader(reader) {}

    // The Remove button. Does nothing while a scan is running.
    void Execute();

private:
    // Deletes each value the backup saved that still holds the saved data;
    // answers how many selected values were left.
    size_t DeleteSaved(const TSelectedValues& values, const TBackup& backup);

    scan::TRegistryCursor& FRegistry;
    scan::IScanWindow& FWindow;
    scan::TRegistryScan& FScan;
    std::wstring FBackupFolder;
    IValueReader& FReader;
    std::function<void()> FPump = [this] { FWindow.ProcessMessages(); };
};

// The information box that counts the values left in the registry:
// miRemoveLeft, counted.
base::TMessage LeftNotice(size_t count);

// The question for the rows Remove may delete: the plain question
// (miRemoveQuestionOne, or miRemoveQuestion counted), or, with protected
// rows among the selected, miRemoveQuestionProtected: how many of those
// stay, then the question counted by the others.
base::TMessage RemoveQuestion(const TSelectedValues& values);

}  // namespace removal
