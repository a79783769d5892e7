// The registry functions the cursor calls, as one table of entry points. The
// program uses the system's own functions; a benchmark hands the cursor a
// table of its own that counts each call before passing it on.
//
// Error model: each entry answers exactly as the system function it stands
// for (a Win32 error code, or an NTSTATUS for the native value query).
// Everything the program reads or writes in the registry passes through one
// of these entries.
#pragma once

#include <windows.h>
#include <winternl.h>

namespace scan {

// What the native value query hands back for its "partial" class: the type
// and the stored bytes of one value.
struct TPartialValueInfo {
    ULONG TitleIndex;
    ULONG Type;
    ULONG DataLength;
    UCHAR Data[1];
};
constexpr ULONG kPartialValueInfoClass = 2;  // KeyValuePartialInformation

struct TRegistryApi {
    decltype(&::RegOpenKeyExW) OpenKeyEx;
    decltype(&::RegQueryInfoKeyW) QueryInfoKey;
    decltype(&::RegEnumKeyExW) EnumKeyEx;
    decltype(&::RegEnumValueW) EnumValue;
    decltype(&::RegQueryValueExW) QueryValueEx;
    decltype(&::RegDeleteValueW) DeleteValue;
    // NtQueryValueKey: reads a value by its counted name, which may hold a
    // NUL. Null when ntdll does not export it.
    NTSTATUS(NTAPI* QueryValueKey)
    (HANDLE key, PUNICODE_STRING name, ULONG infoClass, PVOID info, ULONG length,
     PULONG resultLength);
    // The writes: RegCreateKeyExW (a key and its missing parents) and
    // RegSetValueExW.
    decltype(&::RegCreateKeyExW) CreateKeyEx;
    decltype(&::RegSetValueExW) SetValueEx;
};

// The system's functions. Handles are closed by base::UniqueHkey, outside
// this table: every opened key is closed exactly once.
const TRegistryApi& SystemRegistryApi();

}  // namespace scan
