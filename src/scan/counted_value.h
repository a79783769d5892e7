// The native query of one value by its counted name, which may hold a NUL:
// shared by the cursor's reads. Part of the registry layer; nothing outside
// src/scan includes it.
//
// Error model: QueryCounted answers with the status of the native call (or
// kStatusInconsistent); ErrorOfStatus turns a failed one into a Win32 code.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "scan/registry_api.h"

namespace scan::native {

constexpr NTSTATUS kStatusInconsistent = static_cast<NTSTATUS>(0xC00000E5);  // internal error
constexpr size_t kCountedHeader = offsetof(TPartialValueInfo, Data);
constexpr size_t kMaxCountedNameChars = 0xFFFE / sizeof(wchar_t);

inline bool HoldsNul(const std::wstring& name) { return name.find(L'\0') != std::wstring::npos; }

// One value's read: Status is the last call's, or kStatusInconsistent for an
// answer whose length does not fit it; on success the data lies at
// kCountedHeader in the buffer.
struct TCountedRead {
    NTSTATUS Status;
    DWORD Type = REG_NONE;
    DWORD Size = 0;
};

// Reads the value into `buffer`, growing it as needed; `api.QueryValueKey`
// must be there and the name at most kMaxCountedNameChars long.
TCountedRead QueryCounted(const TRegistryApi& api, HKEY key, const std::wstring& name,
                          std::vector<BYTE>& buffer);

// ERROR_FILE_NOT_FOUND for a value or key that is gone, ERROR_ACCESS_DENIED,
// ERROR_MORE_DATA for a value that kept growing, else ERROR_CANTREAD.
LSTATUS ErrorOfStatus(NTSTATUS status);

}  // namespace scan::native
