// One open registry key, named whole by its root and its path: what Remove,
// Restore and the Registry Editor command read, write and delete through
// (the scan walks with the cursor, registry_cursor.h). Every open names its
// root, so no open depends on the one before it. Every registry call goes
// through a TRegistryApi table (registry_api.h), the system's unless a test
// or benchmark hands it another; the table must outlive the key.
//
// Error model: every call answers with the Win32 error code of the call that
// failed, ERROR_SUCCESS when it succeeded, and ERROR_INVALID_HANDLE when no
// key is open; nothing throws but std::bad_alloc. On failure the key that is
// open, and every output, stay as they were. A key or value name may hold a
// NUL (the registry counts its names): Open and ReadValue go by counted names
// for it; Create, WriteValue and DeleteValue, whose calls take terminated
// names (where it would stand for its prefix, another key or value), refuse
// it with ERROR_INVALID_NAME.
#pragma once

#include <windows.h>

#include <string>

#include "scan/key_caption.h"
#include "scan/registry_api.h"
#include "scan/registry_io.h"
#include "base/unique_handle.h"

namespace scan {

class TRegKey {
public:
    explicit TRegKey(const TRegistryApi& api = SystemRegistryApi()) : FApi(api) {}
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    // Opens the existing key `where` (its path below its root, with or
    // without the leading "\"; an empty path is the root itself) with
    // `access`; never creates one. ERROR_FILE_NOT_FOUND when it is not
    // there. Paths longer than one call takes open a stretch at a time.
    LSTATUS Open(const TRegistryKey& where, REGSAM access = KEY_ALL_ACCESS);

    // The same, creating the key and every missing key above it first.
    LSTATUS Create(const TRegistryKey& where, REGSAM access = KEY_ALL_ACCESS);

    void Close() noexcept;

    bool IsOpen() const noexcept { return static_cast<bool>(FHandle); }
    // The key open now, as Open or Create was given it, its path with the
    // leading "\"; no root when none is open.
    const TRegistryKey& Where() const noexcept { return FWhere; }

    // The value's type and bytes, whole (read again while its size changes,
    // up to a bound: then ERROR_MORE_DATA). ERROR_FILE_NOT_FOUND when the
    // value, or the key itself, is gone; another code when it is there but
    // cannot be read.
    LSTATUS ReadValue(const std::wstring& name, TRawValue& value) const;

    // Writes exactly the type and bytes of `value` as the value `name`,
    // creating or replacing it.
    LSTATUS WriteValue(const std::wstring& name, const TRawValue& value);

    // ERROR_FILE_NOT_FOUND when there is no such value.
    LSTATUS DeleteValue(const std::wstring& name);

private:
    LSTATUS OpenAs(const TRegistryKey& where, REGSAM access, registry_io::TOpenWay way);

    const TRegistryApi& FApi;
    base::UniqueHkey FHandle;
    TRegistryKey FWhere;
};

}  // namespace scan
