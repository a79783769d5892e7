// Starting a program from a test.
//
// Error model: returns false with the last error set when the program
// cannot be started; the caller reports it.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// CreateProcessW with the given command line, handle inheritance, flags and
// start-up information. Under load, Wine now and then reports a child that
// ended before it began (ERROR_INTERNAL_ERROR, with no exit code of its own);
// that start is tried again, up to three times in all. Any other failure, or
// the third, is returned at once.
bool StartProcess(std::wstring command, bool inheritHandles, DWORD flags, STARTUPINFOW& startup,
                  PROCESS_INFORMATION& process);

// A program's path as the build gives it (a Unix path in UTF-8) as Wine
// shows it: the root is drive Z:.
std::wstring WindowsPath(const char* unixPath);

}  // namespace test_support
