// The system's shared Windows folder (%windir%), for the paths the program
// builds below it.
#pragma once

#include <windows.h>

#include <string>

namespace base {

// GetSystemWindowsDirectory's folder with a trailing "\"; empty when the
// system does not say.
inline std::wstring WindowsFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    UINT length = ::GetSystemWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length >= folder.size()) {  // too small: length is the size it needs
        folder.resize(length);
        length = ::GetSystemWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    if (length == 0 || length >= folder.size()) return {};
    folder.resize(length);
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
}

}  // namespace base
