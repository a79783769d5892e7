// What a finding belongs to, worked out from where its key is: one table,
// first match wins, the same under HKEY_LOCAL_MACHINE\Software, under
// HKEY_CURRENT_USER, under each HKEY_USERS\<SID> and .DEFAULT and in each
// <SID>_Classes hive, and through WOW6432Node wherever it stands (below
// Software and below Classes). The kind only labels a row; Windows
// Installer's records and policies are protected: listed, never removed.
//
// Error model: nothing here fails. A key the table does not name, or one
// under a root that is none of the three, is a setting (fkSettings).
#pragma once

#include <windows.h>

#include <string_view>

#include "scan/key_caption.h"

namespace scan {

enum class TFindingKind {
    fkInstaller,    // Windows Installer's own records
    fkPolicy,       // set by an administrator, back at the next refresh
    fkUninstall,    // an entry of the installed programs' list
    fkAppPath,      // a program's App Paths entry
    fkStartup,      // Run, RunOnce, RunOnceEx
    fkSharedDll,    // the shared DLLs' counts
    fkFont,         // a font's file
    fkMuiCache,     // the shell's cache of programs' names
    fkSound,        // a sound scheme's file
    fkRecent,       // recent-file and typed-path lists
    fkCom,          // a COM class, application or interface
    fkTypeLibrary,  // a registered type library
    fkFileType,     // extensions, ProgIDs and the rest of Classes
    fkSettings,     // everything else
};

// The kind of a finding whose key is `absolutePath` under `root`.
TFindingKind KindOf(HKEY root, std::wstring_view absolutePath);
inline TFindingKind KindOf(const TRegistryKey& key) { return KindOf(key.Root, key.Path); }

// The kind's token in the report's JSON ("installer", "app-path", ...).
std::wstring_view KindToken(TFindingKind kind);

// Whether rows of the kind are listed but never removed.
constexpr bool IsProtectedKind(TFindingKind kind) {
    return kind == TFindingKind::fkInstaller || kind == TFindingKind::fkPolicy;
}

}  // namespace scan
