// A value that a selected row names, as the scan listed it, and how Remove
// reads it back to see whether it is still that value.
//
// Error model: IValueReader::Read answers with a TValueRead; nothing throws.
// IsAsListed cannot fail.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "scan/finding.h"
#include "scan/key_caption.h"
#include "scan/listed_findings.h"
#include "scan/reg_key.h"

namespace removal {

// What one selected row asks to delete.
struct TSelectedValue {
    scan::TRegistryKey Key;
    std::wstring Name;      // exact, as enumerated; may hold any character
    DWORD Type = REG_NONE;  // as listed: REG_SZ or REG_EXPAND_SZ
    std::wstring Text;      // as listed: the data cut at its first NUL
};

// What a row names.
TSelectedValue SelectedValueOf(const scan::TFinding& finding);

// The selected rows of a list that Remove may delete, in list order, by
// their places in it: the values they name are made one at a time when
// asked for, so that Remove holds no copy of every row. A protected row
// (scan/finding_kind.h: Windows Installer's records, policies) is never one
// of them, only counted. The rows must stay as they are meanwhile (no
// command runs while Remove does).
class TSelectedValues {
public:
    explicit TSelectedValues(const scan::IListedFindings& list);

    size_t Count() const noexcept { return FRows.size(); }
    size_t ProtectedCount() const noexcept { return FProtected; }
    TSelectedValue At(size_t index) const { return SelectedValueOf(FList.FindingAt(FRows[index])); }

private:
    void Take(size_t index);

    const scan::IListedFindings& FList;
    std::vector<size_t> FRows;
    size_t FProtected = 0;
};

enum class TValueRead {
    vrRead,    // `value` holds the value's type and bytes
    vrGone,    // the key holds no such value (or the key itself was deleted)
    vrFailed,  // it is there but could not be read; `value` is unspecified
};

// Reads a value of an open key. Remove reads every selected value through
// one of these, twice: for the backup and just before deleting.
class IValueReader {
public:
    virtual ~IValueReader() = default;
    // `name` holds no NUL (the registry calls take terminated names).
    virtual TValueRead Read(const scan::TRegKey& key, const std::wstring& name,
                            scan::TRawValue& value) = 0;
};

// Reads through the key's ReadValue.
IValueReader& CursorValueReader();

// True when `value` is still what the scan listed: the same type, and the
// same text as the scan would list it now (whole characters up to the first
// NUL; an odd last byte is no character). What follows that NUL is not
// compared here: the backup keeps it, and the delete compares the bytes
// with the backup's.
bool IsAsListed(const scan::TRawValue& value, DWORD listedType, std::wstring_view listedText);

}  // namespace removal
