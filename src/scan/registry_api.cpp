#include "scan/registry_api.h"

namespace scan {

const TRegistryApi& SystemRegistryApi() {
    static const TRegistryApi api = [] {
        TRegistryApi table{::RegOpenKeyExW,    ::RegQueryInfoKeyW, ::RegEnumKeyExW, ::RegEnumValueW,
                           ::RegQueryValueExW, ::RegDeleteValueW,  nullptr};
        if (const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll"))
            table.QueryValueKey = reinterpret_cast<decltype(table.QueryValueKey)>(
                reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQueryValueKey")));
        table.CreateKeyEx = ::RegCreateKeyExW;
        table.SetValueEx = ::RegSetValueExW;
        return table;
    }();
    return api;
}

}  // namespace scan
