/*
 * Builds the process-wide table of registry entry points once, on first use, from linked Win32
 * functions and from native calls looked up by name in ntdll.
 */
#include "scan/registry_api.h"

namespace scan {

const TRegistryApi& SystemRegistryApi() {
    // The lambda runs once even when threads race to the first call, and later calls get the same
    // table.
    static const TRegistryApi api = [] {
        // Filled by position, so the order must follow the members of TRegistryApi; the four nulls
        // hold the native entries' places.
        TRegistryApi table{::RegOpenKeyExW,
                           ::RegQueryInfoKeyW,
                           ::RegEnumKeyExW,
                           ::RegEnumValueW,
                           ::RegQueryValueExW,
                           ::RegDeleteValueW,
                           nullptr,
                           nullptr,
                           nullptr,
                           ::RegCreateKeyExW,
                           ::RegSetValueExW,
                           nullptr};
        if (const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
            // A missing export gives null, which the cast keeps, so callers must test these
            // entries before use.
            table.QueryValueKey = reinterpret_cast<decltype(table.QueryValueKey)>(
                reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQueryValueKey")));
            table.NativeOpenKeyEx = reinterpret_cast<decltype(table.NativeOpenKeyEx)>(
                reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtOpenKeyEx")));
            table.EnumerateKey = reinterpret_cast<decltype(table.EnumerateKey)>(
                reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtEnumerateKey")));
            table.QueryKey = reinterpret_cast<decltype(table.QueryKey)>(
                reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQueryKey")));
        }
        return table;
    }();
    return api;
}

}  // namespace scan
