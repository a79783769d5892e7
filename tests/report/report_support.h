// Runs the report tool as a process and reads what it writes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace report_test_support {

struct TRun {
    DWORD ExitCode = 0xFFFFFFFF;
    std::string Out;
    std::string Err;
};

// The tool's path as Wine shows the build folder (drive Z:).
std::wstring ReportExe();

// Runs the tool; its standard output goes to `output` when given, else to
// a pipe whose text comes back in Out.
TRun RunReport(const std::wstring& arguments, HANDLE output = nullptr);

// The text's lines, without their line ends (the last must have one).
std::vector<std::string> Lines(const std::string& text);
// The lines holding `part`, sorted.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& part);

}  // namespace report_test_support
