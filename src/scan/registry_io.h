// The registry's operations, one body each: the open of a path of any length
// (by terminated names, by counted names, or creating what is missing), the
// read of one value's bytes and the query of a key's information. The walk's
// cursor (registry_cursor.h) and the key type (reg_key.h) are thin wrappers
// over these, and every call goes through a TRegistryApi table
// (registry_api.h). Part of the registry layer; nothing outside src/scan
// includes it.
//
// Error model: each answers with a Win32 error code, ERROR_SUCCESS when it
// succeeded; a native call's NTSTATUS is turned into one here (ErrorOfStatus).
// The read tells besides whether the read itself failed or the registry
// refused it. Nothing throws but std::bad_alloc.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scan/registry_api.h"
#include "base/unique_handle.h"

namespace scan {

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

namespace registry_io {

// The answers of the native calls that the registry layer tells apart.
constexpr NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
constexpr NTSTATUS kStatusNoMoreEntries = static_cast<NTSTATUS>(0x8000001A);
constexpr NTSTATUS kStatusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
constexpr NTSTATUS kStatusNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kStatusKeyDeleted = static_cast<NTSTATUS>(0xC000017C);

constexpr size_t kMaxNameBytes = 0xFFFE;  // what one counted name can hold
constexpr size_t kMaxCountedNameChars = kMaxNameBytes / sizeof(wchar_t);
constexpr int kReadAttempts = 8;           // an entry that keeps growing while it is read
constexpr size_t kMaxPathStretch = 16384;  // characters, well inside what one open takes
constexpr size_t kFirstReadBytes = 4096;   // the least buffer a value is read into

inline bool HoldsNul(std::wstring_view name) { return name.find(L'\0') != std::wstring_view::npos; }

// ERROR_FILE_NOT_FOUND for a name not found or a key deleted,
// ERROR_ACCESS_DENIED, ERROR_MORE_DATA for a buffer too small, else
// ERROR_CANTREAD.
LSTATUS ErrorOfStatus(NTSTATUS status);

enum class TOpenWay {
    // By terminated names (RegOpenKeyExW), and from the name that holds the
    // path's first NUL on by counted names, below the key the part before it
    // opens.
    owNamed,
    // By counted names (NtOpenKeyEx) below a key handle; below a predefined
    // root, or without the native call, as owNamed, a path holding a NUL
    // refused.
    owCounted,
    // By terminated names (RegCreateKeyExW), each missing key made; a path
    // holding a NUL is refused.
    owCreate,
};

// Opens `path` below `base` with `access` (an empty path: `base` itself
// again). A path longer than kMaxPathStretch is opened a stretch at a time,
// each stretch (cut at a "\") below the key the one before it opened, with
// KEY_READ (KEY_CREATE_SUB_KEY to create). An empty handle on failure, with
// the answer in `rc` (ERROR_INVALID_NAME for a path no stretch can be cut
// from, or a NUL the way refuses). `buffer` holds the terminated copy of a
// stretch, kept by the caller so that a walk does not allocate per key.
base::UniqueHkey OpenPath(const TRegistryApi& api, HKEY base, std::wstring_view path, REGSAM access,
                          TOpenWay way, LSTATUS& rc, std::wstring& buffer);

// One value's read: what the registry answered, and where the bytes lie.
struct TValueBytes {
    // ERROR_FILE_NOT_FOUND when the value or its key is gone.
    LSTATUS Error = ERROR_SUCCESS;
    // The read itself failed, rather than the registry refusing the value:
    // it kept changing size (ERROR_MORE_DATA), an answer did not fit its own
    // length (ERROR_CANTREAD), or its name is one the calls cannot take
    // (ERROR_INVALID_NAME).
    bool ReadFailed = false;
    DWORD Type = REG_NONE;
    const BYTE* Data = nullptr;  // on success: Size bytes inside the buffer
    DWORD Size = 0;
};

// Reads the type and bytes of value `name` of `key` into `buffer`, grown to
// at least kFirstReadBytes and to what the value needs (it keeps its size
// for the next read): by its name, or, for a name holding a NUL, by its
// counted name through the native query. A value whose size changed between
// the question and the read is asked again, up to kReadAttempts times.
TValueBytes ReadValueBytes(const TRegistryApi& api, HKEY key, const std::wstring& name,
                           std::vector<BYTE>& buffer);

// The key's information into `info`: its counts, longest names and data and
// last write; `info` all zero when the query fails.
LSTATUS QueryKeyInfo(const TRegistryApi& api, HKEY key, TRegKeyInfo& info);

}  // namespace registry_io
}  // namespace scan
