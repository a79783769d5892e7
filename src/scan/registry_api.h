// The registry functions the cursor calls, as one table of entry points. The
// program uses the system's own functions; a benchmark hands the cursor a
// table of its own that counts each call before passing it on.
//
// Error model: each entry answers exactly as the system function it stands
// for (a Win32 error code, or an NTSTATUS for the native calls).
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

// What the native key enumeration hands back for its "basic" class: one
// subkey's last-write time and its counted name.
struct TBasicKeyInfo {
    LARGE_INTEGER LastWriteTime;
    ULONG TitleIndex;
    ULONG NameLength;  // in bytes
    WCHAR Name[1];
};
constexpr ULONG kBasicKeyInfoClass = 0;  // KeyBasicInformation

// What the native key query hands back for its "name" class: the key's full
// native name (\REGISTRY\...), counted. A key opened through a registry
// link names the key the link leads to.
struct TKeyNameInfo {
    ULONG NameLength;  // in bytes
    WCHAR Name[1];
};
constexpr ULONG kNameKeyInfoClass = 3;  // KeyNameInformation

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
    // NtOpenKeyEx and NtEnumerateKey: open a key below a key handle (never a
    // predefined root) and list subkeys by counted names, which may hold a
    // NUL. Null when ntdll does not export them.
    NTSTATUS(NTAPI* NativeOpenKeyEx)
    (PHANDLE key, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes, ULONG options);
    NTSTATUS(NTAPI* EnumerateKey)
    (HANDLE key, ULONG index, ULONG infoClass, PVOID info, ULONG length, PULONG resultLength);
    // The writes: RegCreateKeyExW (a key and its missing parents) and
    // RegSetValueExW.
    decltype(&::RegCreateKeyExW) CreateKeyEx;
    decltype(&::RegSetValueExW) SetValueEx;
    // NtQueryKey: the walk asks it for a key's native name (kNameKeyInfoClass).
    // Null when ntdll does not export it.
    NTSTATUS(NTAPI* QueryKey)
    (HANDLE key, ULONG infoClass, PVOID info, ULONG length, PULONG resultLength);
};

// The system's functions. Handles are closed by base::UniqueHkey, outside
// this table: every opened key is closed exactly once.
const TRegistryApi& SystemRegistryApi();

}  // namespace scan
