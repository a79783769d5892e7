// The last-modified text of a finding: the key's last-write time, in UTC as
// stored, written as "mm/dd/yyyy hh:mmAM/PM" with the user's date separator
// for every "/" and time separator for every ":".
#pragma once

#include <windows.h>

#include <string>

namespace scan {

struct TDateSeparators {
    std::wstring Date = L"/";
    std::wstring Time = L":";
};

// The separators of the user's locale; "/" and ":" where it names none.
TDateSeparators UserDateSeparators();

std::wstring FormatLastModified(const FILETIME& time, const TDateSeparators& separators);

}  // namespace scan
