// Restoring one backup file into the registry.
//
// The file is read whole before anything is written. Each value in it is
// then compared with the registry: absent now (or its key gone) → written
// back, its key created with the missing keys above it; present with the
// same type and bytes → left as it is; present as a string or expandable
// string with another type or other bytes → a conflict; present with a type
// no backup holds (a number, binary data, ...) → never replaced, and counted
// as not written with that reason (miRestoreOtherType): its backup would be a
// file that Restore refuses. With conflicts, one question decides: Yes
// first saves the values it is about to replace in a new backup file (as
// Remove does: same folder, same writer) and then replaces them; No
// restores only the absent ones; Cancel writes nothing and ends the command
// without another box. Otherwise the command ends with one information
// box that counts the values restored, those left as they are and those
// that could not be written (with the first reason).
//
// Each value compared, and each value then written or left, is one step of
// twice the file's count of values: the command tells its progress after
// every step (the window pumps its events and draws it there), while it
// reads the file as none done of none, and once with none done after it.
//
// The prompt is given outcomes (base/message.h): the question
// (ConflictQuestion) and the closing notice (RestoreSummary).
//
// Error model: nothing throws. A file that cannot be read gives one error
// box (miRestoreUnreadable with the file's name and what is wrong, with the
// line, restore/reg_reader.h) and writes nothing; so does a backup of the
// values to replace that cannot be written whole (miRestoreBackupNotWritten
// with the path and the reason). A value that cannot be read or written is
// counted, never passed over.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "base/message.h"
#include "removal/backup_folder.h"
#include "restore/restore_prompt.h"
#include "scan/registry_api.h"

namespace restore {

// Steps done of the total; called often, so it should return at once most
// of the time.
using TRestoreProgress = std::function<void(size_t done, size_t total)>;

class TRestoreCommand {
public:
    // `file` is the backup to restore; `backupFolder` takes the backup of
    // the values a Yes replaces. Every registry call goes through `api`.
    TRestoreCommand(const scan::TRegistryApi& api, IRestorePrompt& prompt, std::wstring file,
                    std::wstring backupFolder = removal::DefaultBackupFolder())
        : FApi(api),
          FPrompt(prompt),
          FFile(std::move(file)),
          FBackupFolder(std::move(backupFolder)) {}

    void SetProgress(TRestoreProgress progress) { FProgress = std::move(progress); }

    void Execute();

private:
    void Step(size_t done, size_t total) const {
        if (FProgress) FProgress(done, total);
    }

    const scan::TRegistryApi& FApi;
    IRestorePrompt& FPrompt;
    std::wstring FFile;
    std::wstring FBackupFolder;
    TRestoreProgress FProgress;
};

// The question for `conflicts` changed values (miRestoreConflicts, counted),
// and the closing notice: miRestoreSummary with the values restored and
// those left as they are, each counted (miRestoreRestored, miRestoreLeft),
// or miRestoreSummaryFailed with those and the values that could not be
// written, counted with the first reason (miRestoreFailed).
base::TMessage ConflictQuestion(size_t conflicts);
base::TMessage RestoreSummary(size_t restored, size_t left, size_t failed,
                              const base::TMessage& firstReason);

// The last part of a path: "C:\x\2026-12-15 19-31-44.reg" gives
// "2026-12-15 19-31-44.reg".
std::wstring FileNameOf(const std::wstring& path);

}  // namespace restore
