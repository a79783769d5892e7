#include "startup/dll_search.h"

#include <windows.h>

namespace startup {

bool RestrictDllSearchToSystem32() noexcept {
    // Looked up by name, so the program still starts on a system without it.
    using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
    bool restricted = false;
    if (const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll")) {
        const auto setDefault = reinterpret_cast<TSetDefaultDllDirectories>(
            reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
        restricted = setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    // Also for loads that ask for the standard search order themselves.
    const bool noCurrentDirectory = ::SetDllDirectoryW(L"") != FALSE;
    return restricted && noCurrentDirectory;
}

}  // namespace startup
