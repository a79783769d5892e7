// Orvane's folder in the user's profile, %LOCALAPPDATA%\Orvane, which holds
// the backups of Remove and the ignore list. Where the user has no profile
// folder, the temporary folder's Orvane stands in for it.
//
// Error model: nothing here fails; a program that links it links shell32
// and ole32 (SHGetKnownFolderPath, CoTaskMemFree).
#pragma once

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <iterator>
#include <string>

#include "base/unique_handle.h"

namespace base {

// The folder, without a trailing backslash; it may not exist yet.
inline std::wstring OrvaneUserFolder() {
    std::wstring folder;
    UniqueCoTaskMemString known;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, known.put())) && known)
        folder = known.get();
    if (folder.empty()) {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
        if (length > 0 && length < std::size(temp)) folder.assign(temp, length);
    }
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder + L"\\Orvane";
}

}  // namespace base
