#include "removal/backup_file.h"

#include <shlobj.h>

#include "removal/backup_folder.h"
#include "base/app_error.h"
#include "base/system_message.h"
#include "base/unique_handle.h"

namespace removal {
namespace {

constexpr int kMaxNameAttempts = 10000;
constexpr DWORD kWriteChunkBytes = 1 << 20;

// The folder with its parents; true when it stands as a folder afterwards.
bool CreateFolder(const std::wstring& folder, DWORD& error) {
    const DWORD size = ::GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        error = ::GetLastError();
        return false;
    }
    full.resize(length);
    const int rc = ::SHCreateDirectoryExW(nullptr, full.c_str(), nullptr);
    const DWORD attributes = ::GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    error = rc != ERROR_SUCCESS && rc != ERROR_ALREADY_EXISTS ? static_cast<DWORD>(rc)
                                                              : ERROR_PATH_NOT_FOUND;
    return false;
}

bool WriteAll(HANDLE file, const BYTE* data, size_t size, DWORD& error) {
    while (size > 0) {
        const DWORD chunk = size > kWriteChunkBytes ? kWriteChunkBytes : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr)) {
            error = ::GetLastError();
            return false;
        }
        if (written != chunk) {  // a short write: the disk is full
            error = ERROR_DISK_FULL;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The whole text as one piece.
TTextPieces WholeText(const std::wstring& text) {
    return [&text, given = false](std::wstring& piece) mutable {
        if (given) return false;
        given = true;
        piece = text;
        return true;
    };
}

}  // namespace

bool TryWriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                        const std::wstring& text, std::wstring& path, DWORD& error) {
    return TryWriteBackupFile(folder, time, WholeText(text), path, error);
}

bool TryWriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                        const TTextPieces& pieces, std::wstring& path, DWORD& error) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';

    error = 0;
    path = base + BackupFileName(time, 1);
    if (!CreateFolder(folder, error)) return false;

    base::UniqueFile file;
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        path = base + BackupFileName(time, attempt);
        file.reset(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) break;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    if (!file) return false;

    static const BYTE kByteOrderMark[] = {0xFF, 0xFE};
    bool written = WriteAll(file.get(), kByteOrderMark, sizeof kByteOrderMark, error);
    std::wstring piece;
    while (written) {
        piece.clear();
        if (!pieces(piece)) break;
        written = WriteAll(file.get(), reinterpret_cast<const BYTE*>(piece.data()),
                           piece.size() * sizeof(wchar_t), error);
    }
    written = written && (::FlushFileBuffers(file.get()) || ((error = ::GetLastError()), false));
    if (!written) {
        file.reset();  // closed first: an open file cannot be deleted
        ::DeleteFileW(path.c_str());
        return false;
    }
    return true;
}

std::wstring WriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                             const std::wstring& text) {
    return WriteBackupFile(folder, time, WholeText(text));
}

std::wstring WriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                             const TTextPieces& pieces) {
    std::wstring path;
    DWORD error = 0;
    if (TryWriteBackupFile(folder, time, pieces, path, error)) return path;
    std::wstring reason = base::SystemMessage(error);
    if (reason.empty())
        throw base::EAppError(base::TMessage(base::TMessageId::miBackupNotWrittenNoReason, {path}));
    throw base::EAppError(
        base::TMessage(base::TMessageId::miBackupNotWritten, {path, std::move(reason)}));
}
}  // namespace removal
