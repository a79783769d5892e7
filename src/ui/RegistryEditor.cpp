#include "ui/RegistryEditor.h"

#include "removal/remove_command.h"
#include "scan/roots.h"
#include "base/app_error.h"
#include "base/unique_handle.h"
#include "base/windows_folder.h"

namespace ui {

std::wstring RegistryEditorPath(const std::wstring& keyText) {
    const removal::TKeyCaption caption = removal::SplitKeyCaption(keyText);
    for (const scan::TRootEntry& root : scan::Roots()) {
        if (root.Handle != caption.Root) continue;
        std::wstring path = L"Computer\\" + std::wstring(root.Name) + caption.Path;
        while (!path.empty() && path.back() == L'\\') path.pop_back();
        return path;
    }
    return {};
}

std::wstring RegistryEditorProgram() {
    const std::wstring folder = base::WindowsFolder();
    if (folder.empty()) throw base::EAppError(L"Can not find the Windows folder");
    return folder + L"regedit.exe";
}

void OpenInRegistryEditor(win32::TApplication& app, HWND owner, const std::wstring& keyText) {
    const std::wstring path = RegistryEditorPath(keyText);
    if (path.empty()) return;
    const std::wstring program = RegistryEditorProgram();
    base::UniqueHkey settings;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRegeditSettingsKey, 0, nullptr, 0, KEY_SET_VALUE,
                          nullptr, settings.put(), nullptr) != ERROR_SUCCESS)
        throw base::EAppError(std::wstring(L"Can not open key \\") + kRegeditSettingsKey);
    const DWORD bytes = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
    if (::RegSetValueExW(settings.get(), kRegeditLastKey, 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(path.c_str()), bytes) != ERROR_SUCCESS)
        throw base::EAppError(std::wstring(L"Can not write the value ") + kRegeditLastKey);
    app.Shell().Open(owner, program);
}

}  // namespace ui
