// One row of the findings list, kept as data: the key as its parts, the
// key's last-write time, the value's name, data and type. The texts the
// user sees are made where they are shown (scan/key_caption.h,
// scan/last_modified.h); Remove reads the key and the value name from these
// parts and deletes the value only while its type and data are still the
// ones listed here.
#pragma once

#include <windows.h>

#include <string>

#include "scan/finding_kind.h"
#include "scan/key_caption.h"
#include "scan/missing_reason.h"

namespace scan {

struct TFinding {
    TRegistryKey Key;     // the key the value was found in
    FILETIME Modified{};  // the key's last-write time, in UTC as stored
    std::wstring Name;    // the value's name as enumerated; empty for the default value
    std::wstring Data;    // the value's data as read, cut at its first NUL
    // The value's type as listed: REG_SZ or REG_EXPAND_SZ (REG_NONE in a row
    // the scan did not make, which Remove never deletes).
    DWORD Type = REG_NONE;
    // Why the scan listed it: the path tested and its missing part.
    TMissingReason Reason;
    // What the row belongs to: KindOf(Key), worked out once by the window's
    // list as the row arrives (fkSettings until then).
    TFindingKind Kind = TFindingKind::fkSettings;
    // For a Windows Installer record of a product (or of a component of
    // one): the product's DisplayName, as the scan found it
    // (scan/installer_product.h); empty when unknown or for any other row.
    std::wstring Product;
};

}  // namespace scan
