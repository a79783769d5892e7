/*
 * Hands the address to ShellExecuteW and drops the result.
 */
#include "win32/shell.h"

#include <shellapi.h>

namespace win32 {

void TShellExecuteOpener::Open(HWND owner, const std::wstring& url) {
    ::ShellExecuteW(owner, L"open", url.c_str(), L"", nullptr, SW_SHOWNORMAL);
}

}  // namespace win32
