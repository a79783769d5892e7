// One row of the findings list, kept whole: the list shows these texts, and
// Remove reads the key and the value name back from them and deletes the
// value only while its type and data are still the ones listed here.
#pragma once

#include <windows.h>

#include <string>

#include "scan/missing_reason.h"

namespace scan {

struct TFinding {
    std::wstring Key;       // root name, ": ", key path
    std::wstring Modified;  // the key's last-write time as text
    std::wstring Name;      // the value's name as enumerated; empty for the default value
    std::wstring Data;      // the value's data as read, cut at its first NUL
    // The value's type as listed: REG_SZ or REG_EXPAND_SZ (REG_NONE in a row
    // the scan did not make, which Remove never deletes).
    DWORD Type = REG_NONE;
    // Why the scan listed it: the path tested and its missing part.
    TMissingReason Reason;
};

}  // namespace scan
