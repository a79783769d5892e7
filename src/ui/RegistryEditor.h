// Opening a finding's key in the Registry Editor.
//
// The Registry Editor opens at the key it keeps as its last key
// (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Applets\Regedit,
// value "LastKey", REG_SZ, a path such as
// "Computer\HKEY_CURRENT_USER\Software\X"). The command writes that one
// value and starts regedit.exe from the Windows folder through the
// application's shell; the key text reaches the registry as data only,
// never the command line.
//
// Errors: a last key that cannot be saved throws base::EAppError ("Can not
// save the Registry Editor's last key in HKEY_CURRENT_USER\<settings key>",
// with the system's reason in parentheses) and the editor is not started;
// the start itself is not checked, as any shell request of the program.
#pragma once

#include <windows.h>

#include <string>

#include "scan/key_caption.h"
#include "scan/registry_api.h"
#include "win32/application.h"

namespace ui {

inline constexpr wchar_t kRegeditSettingsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
inline constexpr wchar_t kRegeditLastKey[] = L"LastKey";

// The Registry Editor's path of a key (HKEY_LOCAL_MACHINE and
// "\Software\X" give "Computer\HKEY_LOCAL_MACHINE\Software\X"): "Computer\"
// and the address form; empty when the root is none of the three.
std::wstring RegistryEditorPath(const scan::TRegistryKey& key);

// regedit.exe in the Windows folder.
std::wstring RegistryEditorProgram();

// Writes `editorPath` as the editor's last key (REG_SZ, with its
// terminator), creating the settings key when it is missing; every registry
// call goes through `api`.
void SaveRegistryEditorLastKey(const std::wstring& editorPath,
                               const scan::TRegistryApi& api = scan::SystemRegistryApi());

// Sets the last key to the finding's key and starts the editor. A key whose
// root is none of the three does nothing.
void OpenInRegistryEditor(win32::TApplication& app, HWND owner, const scan::TRegistryKey& key,
                          const scan::TRegistryApi& api = scan::SystemRegistryApi());

}  // namespace ui
