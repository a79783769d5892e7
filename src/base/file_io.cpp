/*
 * Writes data out in pieces, claims the first unused name of a numbered series and makes folders
 * with their parents. CreateNumberedFile runs TakeFreeName with file creation as the taking step,
 * and IsNameTaken decides whether the next number is tried. Failures come back as Windows error
 * codes.
 */
#include "base/file_io.h"

#include <shlobj.h>

namespace base {
namespace {

constexpr size_t kWritePieceBytes = 1 << 20;

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// A size of 0 succeeds without touching the file. 2.5 MiB goes out as 1, 1 and 0.5 MiB; pieces
// written before a failure stay.
bool WriteAll(HANDLE file, const void* data, size_t size, DWORD& error) {
    const auto* bytes = static_cast<const BYTE*>(data);
    while (size > 0) {
        const auto piece = static_cast<DWORD>(size < kWritePieceBytes ? size : kWritePieceBytes);
        DWORD written = 0;
        if (!::WriteFile(file, bytes, piece, &written, nullptr)) {
            error = ::GetLastError();
            return false;
        }
        if (written != piece) {
            error = ERROR_DISK_FULL;
            return false;
        }
        bytes += piece;
        size -= piece;
    }
    return true;
}

bool IsNameTaken(DWORD error) noexcept {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

DWORD TakeFreeName(int attempts, const std::function<std::wstring(int)>& nameOf,
                   const std::function<DWORD(const std::wstring&)>& take, std::wstring& name) {
    // Starting as "taken" lets the first attempt run; with attempts at 0 it is also the answer,
    // and name is left alone.
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 1; attempt <= attempts && IsNameTaken(error); ++attempt) {
        name = nameOf(attempt);
        error = take(name);
    }
    return error;
}

bool CreateNumberedFile(int attempts, const std::function<std::wstring(int)>& nameOf,
                        UniqueFile& file, std::wstring& path, DWORD& error) {
    error = TakeFreeName(
        attempts, nameOf,
        [&file](const std::wstring& name) -> DWORD {
            // CREATE_NEW checks and creates in one step, so two processes cannot both take one
            // name.
            file.reset(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            return file ? ERROR_SUCCESS : ::GetLastError();
        },
        path);
    return error == ERROR_SUCCESS;
}

bool MakeFolder(const std::wstring& folder, DWORD& error) {
    if (IsFolder(folder)) return true;
    // SHCreateDirectoryExW takes only a full path.
    const DWORD size = ::GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    // On success this length leaves out the terminating null that size counts: C:\a gives 4
    // against 5.
    const DWORD length =
        size == 0 ? 0 : ::GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        error = ::GetLastError();
        return false;
    }
    full.resize(length);
    const int made = ::SHCreateDirectoryExW(nullptr, full.c_str(), nullptr);
    // The disk decides, not the returned code, since another process may have made the folder
    // meanwhile.
    if (IsFolder(full)) return true;
    error = made != ERROR_SUCCESS && !IsNameTaken(static_cast<DWORD>(made))
                ? static_cast<DWORD>(made)
                : ERROR_PATH_NOT_FOUND;
    return false;
}

}  // namespace base
