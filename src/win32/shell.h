// Opening an address through the Windows shell, behind an interface so tests
// see the address without anything being opened.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

class IShellOpener {
public:
    virtual ~IShellOpener() = default;
    // Asks the shell to open the address; the outcome is not reported.
    virtual void Open(HWND owner, const std::wstring& url) = 0;
};

class TShellExecuteOpener final : public IShellOpener {
public:
    void Open(HWND owner, const std::wstring& url) override;
};

}  // namespace win32
