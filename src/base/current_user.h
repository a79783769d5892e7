// The user the process runs as, by the string form of its SID.
//
// Error model: nothing here fails; an empty text stands for a SID that could
// not be read. A program that links it links advapi32.
#pragma once

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"

namespace base {

// "S-1-5-21-...", from the process's token; empty when it cannot be read.
inline std::wstring CurrentUserSid() {
    UniqueHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    UniqueLocalString text;
    if (!::ConvertSidToStringSidW(user->User.Sid, text.put()) || !text) return {};
    return text.get();
}

}  // namespace base
