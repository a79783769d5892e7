// The system's text for an error code, in the user's language, for the
// messages the user reads.
//
// Error model: nothing here fails; an empty text stands for a code the
// system has no text for.
#pragma once

#include <windows.h>

#include <string>

#include "base/message.h"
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

// The reason a message gives for a failure: the system's text for the
// code, or miErrorCode with the code where the system has none.
inline TMessage SystemReason(DWORD code) {
    std::wstring text = SystemMessage(code);
    if (!text.empty()) return TMessage(std::move(text));
    return TMessage(TMessageId::miErrorCode, {std::to_wstring(code)});
}

}  // namespace base
