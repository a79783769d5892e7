/*
 * Points the Registry Editor at a key by storing that key's path in the current user's settings,
 * then starting the editor. The path and the program are worked out before anything is written, so
 * a failure there leaves the registry as it was.
 */
#include "ui/RegistryEditor.h"

#include <cstring>

#include "scan/key_caption.h"
#include "scan/reg_key.h"
#include "base/app_error.h"
#include "base/system_message.h"
#include "base/windows_folder.h"
#include "ui/Texts.h"

namespace ui {

std::wstring RegistryEditorPath(const scan::TRegistryKey& key) {
    if (scan::RootNameOf(key.Root).empty()) return {};
    // A path that ends in backslashes loses them: "Computer\HKEY_CURRENT_USER\" becomes
    // "Computer\HKEY_CURRENT_USER".
    std::wstring path = L"Computer\\" + scan::FullKeyName(key);
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

std::wstring RegistryEditorProgram() {
    const std::wstring folder = base::WindowsFolder();
    if (folder.empty()) throw base::EAppError(Text(IDS_REGEDIT_NO_WINDOWS_FOLDER));
    // Joined without a separator: the folder has to end in a backslash.
    return folder + L"regedit.exe";
}

void SaveRegistryEditorLastKey(const std::wstring& editorPath, const scan::TRegistryApi& api) {
    scan::TRegKey registry(api);
    LSTATUS rc = registry.Create({HKEY_CURRENT_USER, std::wstring(L"\\") + kRegeditSettingsKey},
                                 KEY_SET_VALUE);
    if (rc == ERROR_SUCCESS) {
        // REG_SZ data is counted in bytes with the terminator: 8 characters take (8 + 1) * 2 = 18.
        // c_str() supplies that terminator to the copy.
        scan::TRawValue value{REG_SZ, std::vector<BYTE>((editorPath.size() + 1) * sizeof(wchar_t))};
        std::memcpy(value.Data.data(), editorPath.c_str(), value.Data.size());
        rc = registry.WriteValue(kRegeditLastKey, value);
    }
    // Holds the status of Create, or of WriteValue when Create succeeded.
    if (rc == ERROR_SUCCESS) return;
    const std::wstring key = std::wstring(L"HKEY_CURRENT_USER\\") + kRegeditSettingsKey;
    const std::wstring reason = base::SystemMessage(static_cast<DWORD>(rc));
    throw base::EAppError(reason.empty() ? Text(IDS_REGEDIT_CANNOT_SAVE, {key})
                                         : Text(IDS_REGEDIT_CANNOT_SAVE_BECAUSE, {key, reason}));
}

void OpenInRegistryEditor(win32::TApplication& app, HWND owner, const scan::TRegistryKey& key,
                          const scan::TRegistryApi& api) {
    const std::wstring path = RegistryEditorPath(key);
    if (path.empty()) return;
    const std::wstring program = RegistryEditorProgram();
    SaveRegistryEditorLastKey(path, api);
    app.Shell().Open(owner, program);
}

}  // namespace ui
