// Writing one backup file: a new file in the backup folder, named after the
// time of the backup, holding the text of a registry file (UTF-16LE with a
// byte-order mark), flushed before it counts as written.
//
// Error model: TryWriteBackupFile answers false with the path it tried and
// the system's error code, after deleting whatever part of the file was
// written. WriteBackupFile throws base::EAppError instead: miBackupNotWritten
// with the path and the system's text for the error, or
// miBackupNotWrittenNoReason with the path where the system has none.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace removal {

// The next piece of a file's text: fills `piece` (empty on entry) and
// answers false once there is no more. A piece may be empty.
using TTextPieces = std::function<bool(std::wstring& piece)>;

// Creates `folder` with its parents when needed, then a new file in it named
// after `time` (the first free name: two backups never share a file), writes
// `text` and flushes it. `path` is the file's path (or the one it failed on).
bool TryWriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                        const std::wstring& text, std::wstring& path, DWORD& error);

// The same with the text in pieces, each written as it comes, so that the
// whole text is never held at once.
bool TryWriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                        const TTextPieces& pieces, std::wstring& path, DWORD& error);

// TryWriteBackupFile for Remove; returns the file's path.
std::wstring WriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                             const std::wstring& text);
std::wstring WriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                             const TTextPieces& pieces);

}  // namespace removal
