// The three areas of the registry the scan walks, in walking order. Remove
// turns a finding's root name back into its handle with the same table.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

namespace scan {

struct TRootEntry {
    std::wstring_view Name;
    HKEY Handle;
    std::wstring_view StartPath;
};

inline const std::array<TRootEntry, 3>& Roots() {
    static const std::array<TRootEntry, 3> roots{{
        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, L"\\"},
        {L"HKEY_USERS", HKEY_USERS, L"\\"},
        {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, L"\\Software"},
    }};
    return roots;
}

// The handle for an exact, case-sensitive root name; nullptr for any other.
inline HKEY RootHandleOf(std::wstring_view name) {
    for (const auto& root : Roots())
        if (root.Name == name) return root.Handle;
    return nullptr;
}

}  // namespace scan
