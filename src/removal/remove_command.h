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
// answers), between its steps' BeginBusy and EndBusy: the window's command
// state starts no command in that pump, and the buttons stay as they are.
// A stop asked meanwhile (a close of the window) lets the deleting finish
// and skips the scan after it. The rows are read where they are
// (scan/listed_findings.h), one at a time, never copied all at once. It is
// not to be run while a scan or a busy command runs (the window's command
// state sees to it).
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
#include "scan/listed_findings.h"
#include "scan/registry_cursor.h"
#include "scan/scan_window.h"

namespace removal {

// What Remove tells the window it runs in of its steps, and asks of it.
class IRemoveSteps {
public:
    virtual ~IRemoveSteps() = default;

    // The reading, saving and deleting run the event pump from BeginBusy
    // to EndBusy (EndBusy also when an error ends them).
    virtual void BeginBusy() = 0;
    virtual void EndBusy() noexcept = 0;
    // A stop was asked since BeginBusy (the window is closing, or the
    // program ending): no scan follows the deleting.
    virtual bool StopAsked() const = 0;
    // The scan that ends Remove, as Start runs it: the details emptied, the
    // list emptied and filled again.
    virtual void Rescan() = 0;
};

class TRemoveCommand {
public:
    // window: the boxes and the pump; rows: the list the user selected in;
    // steps: the window's side of the busy steps and the scan after them.
    TRemoveCommand(scan::TRegistryCursor& registry, scan::IScanWindow& window,
                   const scan::IListedFindings& rows, IRemoveSteps& steps,
                   std::wstring backupFolder = DefaultBackupFolder(),
                   IValueReader& reader = CursorValueReader())
        : FRegistry(registry),
          FWindow(window),
          FRows(rows),
          FSteps(steps),
          FBackupFolder(std::move(backupFolder)),
          FReader(reader) {}

    // The Remove button.
    void Execute();

private:
    // Deletes each value the backup saved that still holds the saved data;
    // answers how many selected values were left.
    size_t DeleteSaved(const TSelectedValues& values, const TBackup& backup);

    scan::TRegistryCursor& FRegistry;
    scan::IScanWindow& FWindow;
    const scan::IListedFindings& FRows;
    IRemoveSteps& FSteps;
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
