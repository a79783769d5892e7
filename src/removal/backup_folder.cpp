#include "removal/backup_folder.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <iterator>

#include "base/unique_handle.h"

namespace removal {

std::wstring DefaultBackupFolder() {
    std::wstring folder;
    base::UniqueCoTaskMemString known;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, known.put())) && known)
        folder = known.get();
    if (folder.empty()) {  // no profile folder: the temporary folder still holds it
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
        if (length > 0 && length < std::size(temp)) folder.assign(temp, length);
    }
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder + L"\\Orvane\\Backups";
}

std::wstring BackupFileName(const SYSTEMTIME& time, int attempt) {
    wchar_t buffer[64];
    std::swprintf(buffer, std::size(buffer), L"%04u-%02u-%02u %02u-%02u-%02u", time.wYear,
                  time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    std::wstring name = buffer;
    if (attempt > 1) name += L" (" + std::to_wstring(attempt) + L")";
    return name + L".reg";
}

}  // namespace removal
