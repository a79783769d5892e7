/*
 * Moves one file to the Recycle Bin through the shell without showing any dialog. It returns true
 * only once the file is gone from its path; otherwise the reason is filled in.
 */
#include "restore/recycle_bin.h"

#include <windows.h>
#include <shellapi.h>

#include "base/system_message.h"

namespace restore {

bool MoveToRecycleBin(const std::wstring& path, base::TMessage& reason) {
    // The shell wants a full path (or it cannot keep the file for undo) in
    // a list that ends with two NULs.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring from(size + 1, L'\0');
    const DWORD length =
        size == 0 ? 0 : ::GetFullPathNameW(path.c_str(), size, from.data(), nullptr);
    // On success the length leaves out the closing NUL and is below size; a result of size or more
    // means the path did not fit.
    if (length == 0 || length >= size) {
        reason = base::SystemMessage(::GetLastError());
        return false;
    }
    // A path of 10 characters becomes 12, the last two being the NULs that end the list.
    from.resize(length + 2, L'\0');
    // Absence after the call counts as success below, so the file has to be there first.
    if (::GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) {
        reason = base::SystemMessage(::GetLastError());
        return false;
    }
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    const int rc = ::SHFileOperationW(&operation);
    if (rc == 0 && !operation.fAnyOperationsAborted &&
        ::GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    // Without a system text for the code, the number itself is reported.
    const std::wstring text =
        rc == 0 ? std::wstring() : base::SystemMessage(static_cast<DWORD>(rc));
    if (!text.empty())
        reason = text;
    else if (rc == 0)
        reason = base::TMessage(base::TMessageId::miRecycleStillThere);
    else
        reason = base::TMessage(base::TMessageId::miRecycleShellError, {std::to_wstring(rc)});
    return false;
}

}  // namespace restore
