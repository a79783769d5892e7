/*
 * Lists a folder's .reg files in two passes. The first gathers names and times and sorts them; the
 * second reads each file in its final order, so a file that cannot be read keeps its place and
 * carries its problem.
 */
#include "restore/backup_list.h"

#include <algorithm>

#include "restore/reg_reader.h"
#include "scan/last_modified.h"
#include "base/unique_handle.h"

namespace restore {

std::wstring LocalDateText(const FILETIME& utc) {
    SYSTEMTIME universal{}, local{};
    FILETIME localTime = utc;
    // The zone rules are applied for the date itself, so a summer file keeps summer time in
    // winter. If a conversion fails, the UTC time is shown.
    if (::FileTimeToSystemTime(&utc, &universal) &&
        ::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        ::SystemTimeToFileTime(&local, &localTime);
    return scan::FormatLastModified(localTime, scan::UserDateSeparators());
}

std::vector<TBackupListItem> ListBackups(const std::wstring& folder, const TReadPump& pump) {
    std::vector<TBackupListItem> items;
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
    WIN32_FIND_DATAW data;
    const base::UniqueFind find(::FindFirstFileW((base + L"*.reg").c_str(), &data));
    if (!find) return items;
    do {
        // In a do-while, continue still runs the FindNextFileW test, so the walk moves on.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        TBackupListItem item;
        item.FileName = data.cFileName;
        item.Path = base + item.FileName;
        item.LastWrite = data.ftLastWriteTime;
        items.push_back(std::move(item));
    } while (::FindNextFileW(find.get(), &data));

    std::sort(items.begin(), items.end(), [](const TBackupListItem& a, const TBackupListItem& b) {
        const LONG order = ::CompareFileTime(&a.LastWrite, &b.LastWrite);
        // Equal times fall back to the name, descending, which keeps the order the same from call
        // to call.
        return order != 0 ? order > 0 : a.FileName > b.FileName;
    });
    for (TBackupListItem& item : items) {
        item.Date = LocalDateText(item.LastWrite);
        std::vector<removal::TBackupKey> keys;
        item.Readable = ReadRegFile(item.Path, keys, item.Problem, pump);
        item.ValueCount = item.Readable ? ValueCount(keys) : 0;
    }
    return items;
}

}  // namespace restore
