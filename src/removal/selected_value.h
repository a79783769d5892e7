// A value that a selected row names, as the scan listed it, and how Remove
// reads it back to see whether it is still that value.
//
// Error model: IValueReader::Read answers with a TValueRead; nothing throws.
// IsAsListed cannot fail.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "scan/key_caption.h"
#include "scan/registry_cursor.h"

namespace removal {

// What one selected row asks to delete.
struct TSelectedValue {
    scan::TRegistryKey Key;
    std::wstring Name;      // exact, as enumerated; may hold any character
    DWORD Type = REG_NONE;  // as listed: REG_SZ or REG_EXPAND_SZ
    std::wstring Text;      // as listed: the data cut at its first NUL
};

enum class TValueRead {
    vrRead,    // `value` holds the value's type and bytes
    vrGone,    // the key holds no such value (or the key itself was deleted)
    vrFailed,  // it is there but could not be read; `value` is unspecified
};

// Reads a value of the cursor's current key. Remove reads every selected
// value through one of these, twice: for the backup and just before deleting.
class IValueReader {
public:
    virtual ~IValueReader() = default;
    // `name` holds no NUL (the registry calls take terminated names).
    virtual TValueRead Read(const scan::TRegistryCursor& registry, const std::wstring& name,
                            scan::TRawValue& value) = 0;
};

// Reads through the cursor's ReadValue.
IValueReader& CursorValueReader();

// True when `value` is still what the scan listed: the same type, and the
// same text as the scan would list it now (whole characters up to the first
// NUL; an odd last byte is no character). What follows that NUL is not
// compared here: the backup keeps it, and the delete compares the bytes
// with the backup's.
bool IsAsListed(const scan::TRawValue& value, DWORD listedType, std::wstring_view listedText);

}  // namespace removal
