#include "support/child_process.h"

#include <cstring>

namespace test_support {

bool StartProcess(std::wstring command, bool inheritHandles, DWORD flags, STARTUPINFOW& startup,
                  PROCESS_INFORMATION& process) {
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        process = {};
        // CreateProcessW may write into the command line: each attempt gets
        // the text as it was given.
        std::wstring line = command;
        if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE,
                             flags, nullptr, nullptr, &startup, &process))
            return true;
        const DWORD error = ::GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == attempts) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(200);
    }
}

std::wstring WindowsPath(const char* unixPath) {
    // The build writes the path in UTF-8, whatever the clone's path holds.
    const int length = static_cast<int>(std::strlen(unixPath));
    std::wstring path(static_cast<size_t>(length), L'\0');
    path.resize(static_cast<size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, unixPath, length, path.data(), length)));
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return L"Z:" + path;
}

}  // namespace test_support
