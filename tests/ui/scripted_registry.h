// A registry table for the window's cursor under which one key of a scratch
// tree cannot be opened again once the walk has to return to it, so that a
// scan ends with "Can not open key ..." at the same place every time. With
// no script set it answers as the system.
//
// What the script fails: the subkey `Child` opens as "not there" (as if it
// had just been deleted), which sends the walk back to its parent by the
// parent's path, and that path (below HKEY_CURRENT_USER, as the cursor opens
// it) does not open either. `OnFail`, when set, runs as that path is refused,
// while the scan still runs.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <functional>
#include <string>
#include <string_view>

#include "scan/registry_api.h"

namespace ui_test_support {

struct TRegistryScript {
    std::wstring Child;
    std::wstring ParentPath;
    std::function<void()> OnFail;
};

inline TRegistryScript& RegistryScript() {
    static TRegistryScript script;
    return script;
}

namespace scripted_registry {

constexpr NTSTATUS kStatusNameNotFound = static_cast<NTSTATUS>(0xC0000034);

inline bool SameName(std::wstring_view a, std::wstring_view b) {
    return !a.empty() && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

inline LSTATUS WINAPI OpenKeyEx(HKEY base, LPCWSTR subkey, DWORD options, REGSAM access,
                                PHKEY key) {
    const TRegistryScript& script = RegistryScript();
    if (base == HKEY_CURRENT_USER && subkey != nullptr && SameName(script.ParentPath, subkey)) {
        if (script.OnFail) script.OnFail();
        return ERROR_FILE_NOT_FOUND;
    }
    return scan::SystemRegistryApi().OpenKeyEx(base, subkey, options, access, key);
}

inline NTSTATUS NTAPI NativeOpenKeyEx(PHANDLE key, ACCESS_MASK access,
                                      POBJECT_ATTRIBUTES attributes, ULONG options) {
    const UNICODE_STRING* name = attributes != nullptr ? attributes->ObjectName : nullptr;
    if (name != nullptr &&
        SameName(RegistryScript().Child,
                 std::wstring_view(name->Buffer, name->Length / sizeof(wchar_t))))
        return kStatusNameNotFound;
    return scan::SystemRegistryApi().NativeOpenKeyEx(key, access, attributes, options);
}

}  // namespace scripted_registry

// The table; it lives as long as the process.
inline const scan::TRegistryApi& ScriptedRegistryApi() {
    static const scan::TRegistryApi api = [] {
        scan::TRegistryApi table = scan::SystemRegistryApi();
        table.OpenKeyEx = &scripted_registry::OpenKeyEx;
        table.NativeOpenKeyEx = &scripted_registry::NativeOpenKeyEx;
        return table;
    }();
    return api;
}

}  // namespace ui_test_support
