/*
 * Creates a numbered backup file and fills it with UTF-16LE text, taking it back if writing fails.
 * The overloads that take a whole string wrap it as a one-piece source, so the piecewise
 * TryWriteBackupFile does all the work. It goes from folder to file, byte-order mark, pieces and
 * flush, and WriteBackupFile turns its error code into an exception.
 */
#include "removal/backup_file.h"

#include "base/app_error.h"
#include "base/file_io.h"
#include "base/system_message.h"
#include "base/unique_handle.h"
#include "removal/backup_folder.h"

namespace removal {
namespace {

constexpr int kMaxNameAttempts = 10000;

// The whole text as one piece.
TTextPieces WholeText(const std::wstring& text) {
    // Holds the text by reference, so the string must outlive the source; the callers here use it
    // up within one call.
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
    // An empty folder gets no separator, which would make the path start at the drive's root.
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';

    error = 0;
    // Set before the folder is made, so that a failure there still has a path to report.
    path = base + BackupFileName(time, 1);
    if (!base::MakeFolder(folder, error)) return false;

    base::UniqueFile file;
    const auto nameOf = [&](int attempt) { return base + BackupFileName(time, attempt); };
    if (!base::CreateNumberedFile(kMaxNameAttempts, nameOf, file, path, error)) return false;

    static const BYTE kByteOrderMark[] = {0xFF, 0xFE};
    bool written = base::WriteAll(file.get(), kByteOrderMark, sizeof kByteOrderMark, error);
    std::wstring piece;
    while (written) {
        piece.clear();
        // Leaves `written` true, so running out of pieces leads on to the flush, while a failed
        // write ends the loop with it false.
        if (!pieces(piece)) break;
        written = base::WriteAll(file.get(), piece.data(), piece.size() * sizeof(wchar_t), error);
    }
    // Skipped after a failed write, which keeps that write's error code.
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
