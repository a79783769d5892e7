// The few things more than one layer does with files: a file written whole,
// the first of a row of numbered names that is free, a folder made with its
// parents.
//
// Error model: nothing here throws (but std::bad_alloc, and what a caller's
// function throws). Each function answers whether it did what it says and,
// when not, the system's error code: the caller words it, as it words any
// other failure of its own.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "base/unique_handle.h"

namespace base {

// Writes `size` bytes to the file from where it stands, in pieces of at
// most 1 MiB; false and the error when a piece fails. A piece written short
// (WriteFile succeeded with fewer bytes than it was given) is a failure as
// well, ERROR_DISK_FULL: a file on a disk is written whole or not at all,
// so what is short is the disk's room.
bool WriteAll(HANDLE file, const void* data, size_t size, DWORD& error);

// True for the errors that say a file or folder of that name exists.
bool IsNameTaken(DWORD error) noexcept;

// Takes the first free name of a row: tries nameOf(1), nameOf(2), ... up to
// nameOf(attempts) with `take`, which answers ERROR_SUCCESS when it took the
// name or the system's error. A name taken (IsNameTaken) goes on to the
// next; any other error ends the row. Answers ERROR_SUCCESS or the last
// error (a name taken when all were), with the name tried last in `name`.
DWORD TakeFreeName(int attempts, const std::function<std::wstring(int)>& nameOf,
                   const std::function<DWORD(const std::wstring&)>& take, std::wstring& name);

// Creates a new file for writing, shared with no one, under the first free
// name of the row (TakeFreeName): true with the file open and its name in
// `path`; false with the error, and the name tried last in `path`.
bool CreateNumberedFile(int attempts, const std::function<std::wstring(int)>& nameOf,
                        UniqueFile& file, std::wstring& path, DWORD& error);

// Makes the folder and the folders above it that are missing; true when it
// stands as a folder afterwards (made now or before). A relative path is
// taken from the current folder. False with the error: the system's, or
// ERROR_PATH_NOT_FOUND when a file stands where a folder should.
bool MakeFolder(const std::wstring& folder, DWORD& error);

}  // namespace base
