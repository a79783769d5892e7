// The registry cursor: the one object through which the program touches the
// registry. It has a root (a predefined key), a current key and the current
// key's path below the root.
//
// Error model: opening, listing and deleting answer with success flags and
// leave the cursor unchanged on failure. ReadString throws win32::EAppError
// where a failure must end the scan. Queries that fail return the neutral
// value each one names (an empty list, zeroed information, rdUnknown).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/registry_api.h"
#include "win32/unique_handle.h"

namespace scan {

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

TRegDataType DataTypeOf(DWORD type);

struct TValueEntry {
    std::wstring Name;  // empty for the key's default value
    TRegDataType DataType = TRegDataType::rdUnknown;
    // A string value's data as it was when listed, cut at its first NUL;
    // HasData is false for other types and for data too large to keep.
    bool HasData = false;
    std::wstring Data;
};

struct TRegKeyInfo {  // all zero when the query fails
    DWORD NumSubKeys = 0;
    DWORD MaxSubKeyLen = 0;
    DWORD NumValues = 0;
    DWORD MaxValueLen = 0;
    DWORD MaxDataLen = 0;
    FILETIME FileTime{};
};

// A value's type and stored bytes, exactly as the registry holds them.
struct TRawValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

class TRegistryCursor {
public:
    // Every registry call goes through `api`, the system's functions unless
    // a benchmark counts them; the table must outlive the cursor.
    explicit TRegistryCursor(const TRegistryApi& api = SystemRegistryApi()) : api_(api) {}
    TRegistryCursor(const TRegistryCursor&) = delete;
    TRegistryCursor& operator=(const TRegistryCursor&) = delete;

    HKEY RootKey() const noexcept { return root_; }
    // A new root closes the current key and empties the current path.
    void SetRootKey(HKEY root);

    bool HasCurrentKey() const noexcept { return static_cast<bool>(current_); }
    HKEY CurrentKey() const noexcept { return current_.get(); }
    const std::wstring& CurrentPath() const noexcept { return path_; }

    // Opens an existing key with full access; never creates one. A path that
    // begins with "\" is absolute (below the root); any other is relative to
    // the current key, or to the root when no key is open. An empty remainder
    // opens that base key itself. On failure nothing changes.
    bool OpenKey(std::wstring_view path);

    // Returns to a key the walk stood on before: opens the absolute form of
    // keptPath and, on success, makes keptPath the current path exactly as it
    // was kept, so every key text under one root keeps one form.
    bool ReopenKey(const std::wstring& keptPath);

    void CloseKey() noexcept;

    // Subkey names of the current key in enumeration order; the list is
    // cleared first and stays empty when no key is open or listing fails.
    void GetKeyNames(std::vector<std::wstring>& names);

    // Value names of the current key with their types, in enumeration order;
    // the default value is listed with an empty name. String data up to a
    // bounded total is kept with the names, since the registry hands it over
    // in the same call.
    void GetValueNames(std::vector<TValueEntry>& values);

    // The data of a string value, cut at its first NUL. A value that is gone,
    // or holds no data, reads as empty text. Throws "Invalid data type for
    // '<name>'" when the value holds data of another type, and "Failed to get
    // data for '<name>'" when its data cannot be read. The view stays valid
    // until the next read.
    std::wstring_view ReadString(const std::wstring& name);

    // The value's type and bytes; false (and `value` untouched) when it
    // cannot be read.
    bool ReadRaw(const std::wstring& name, TRawValue& value) const;

    TRegKeyInfo GetKeyInfo() const;
    bool HasSubKeys() const;
    bool DeleteValue(const std::wstring& name);

private:
    bool OpenFrom(HKEY base, std::wstring_view subkey, std::wstring newPath);

    const TRegistryApi& api_;
    HKEY root_ = HKEY_CURRENT_USER;
    win32::UniqueHkey current_;
    std::wstring path_;
    // Buffers reused across calls, so the walk does not allocate per key.
    std::wstring subkeyBuffer_;   // the terminated subkey path of an open
    std::wstring keyNameBuffer_;  // GetKeyNames
    std::wstring valueNameBuffer_;  // GetValueNames
    std::vector<BYTE> dataBuffer_;  // ReadString
    std::vector<BYTE> listBuffer_;  // GetValueNames
};

}  // namespace scan
