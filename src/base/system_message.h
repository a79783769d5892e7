// The system's text for an error code, for messages the user reads.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"

namespace base {

// FormatMessage's text for the code, without its trailing line break, spaces
// and full stop; empty when the system has no text for it.
inline std::wstring SystemMessage(DWORD code) {
    UniqueLocalString buffer;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
    std::wstring text(buffer ? buffer.get() : L"", buffer ? length : 0);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    return text;
}

}  // namespace base
