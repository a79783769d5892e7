// Reading a backup file back: the registry file text that removal/reg_text.h
// writes ("Windows Registry Editor Version 5.00", UTF-16LE with a byte-order
// mark, CRLF line ends), read whole into the keys and values it holds, each
// value's type and bytes exactly as they were written.
//
// Error model: ParseRegFile and ReadRegFile return false, with `keys` empty
// and `problem` saying what is wrong and where: an outcome (base/message.h,
// miReg...) whose last argument is the line, or the system's own text when
// the file itself cannot be read. Nothing throws.
// A file is read whole or not at all: anything the writer would not have
// written (another header, a bad escape, a kind of data it does not write, a
// key outside the three roots, a line or a file cut short) fails it, and so
// does anything a backup never holds. A backup holds only what Remove
// deletes and what Restore replaces: string and expandable-string values
// (REG_SZ, REG_EXPAND_SZ, quoted or as hex(1) and hex(2)) in the areas the
// scan walks (scan::IsInScannedArea): any other type, and a key of
// HKEY_LOCAL_MACHINE that is not Software or below it, fail the file at
// their line. Every caller that lists, shows or restores a backup reads it
// here, so that a file written by another program into the backup folder
// never reaches the registry through Restore.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message.h"
#include "removal/reg_text.h"

namespace restore {

// Run now and then while a long file is read (every kPumpLines lines), so
// that a window's events run meanwhile; what it throws passes through.
using TReadPump = std::function<void()>;
inline constexpr size_t kPumpLines = 2048;

// The text of a file, without its byte-order mark.
bool ParseRegFile(std::wstring_view text, std::vector<removal::TBackupKey>& keys,
                  base::TMessage& problem, const TReadPump& pump = {});

// The file at `path`: its byte-order mark, then ParseRegFile.
bool ReadRegFile(const std::wstring& path, std::vector<removal::TBackupKey>& keys,
                 base::TMessage& problem, const TReadPump& pump = {});

// True for the types a backup holds: Remove backs up only the string values
// the scan lists, and Restore only the string values it replaces.
bool IsBackupType(DWORD type);

// How many values the keys hold.
size_t ValueCount(const std::vector<removal::TBackupKey>& keys);

}  // namespace restore
