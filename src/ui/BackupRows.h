// The texts the Backups window lists: a backup's count of values, and each
// value of a backup as a row of key, name and data.
//
// Error model: nothing here fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "removal/reg_text.h"
#include "restore/backup_list.h"
#include "scan/key_caption.h"
#include "scan/registry_cursor.h"

namespace ui {

// The "Values" cell of a backup: its count, or "(cannot be read)".
std::wstring ValuesText(const restore::TBackupListItem& backup);

// The "Data" cell of a value: the text of a string or expandable string up
// to its first NUL; a dword as "0x0000002a (42)"; anything else as
// "(binary, N bytes)".
std::wstring DataText(const scan::TRawValue& value);

struct TBackupRow {
    scan::TRegistryKey Key;  // shown in the main list's form: "HKEY_CURRENT_USER: \Software\X"
    std::wstring Name;
    std::wstring Data;
};

// Every value of the keys, in file order; `pump` run every so many values
// (restore::kPumpLines).
std::vector<TBackupRow> BackupRowsOf(const std::vector<removal::TBackupKey>& keys,
                                     const std::function<void()>& pump = {});

}  // namespace ui
