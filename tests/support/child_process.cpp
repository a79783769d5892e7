#include "support/child_process.h"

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
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

}  // namespace test_support
