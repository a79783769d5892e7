/*
 * Starts the report program as a child process and hands back its exit code and what it wrote to
 * its two output streams. RunReport gives the child the write ends of two pipes, reads both until
 * they close and then waits for the exit code. Lines and LinesWith cut the captured text into
 * pieces that tests can compare.
 */
#include "report_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "base/unique_handle.h"
#include "support/child_process.h"
#include "support/scratch.h"

using test_support::Narrow;

namespace report_test_support {
namespace {

std::string ReadAll(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    // ReadFile fails once the last write end is closed and the pipe is empty, which ends the loop.
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

}  // namespace

std::wstring ReportExe() { return test_support::WindowsPath(ORVANE_REPORT_EXE); }

TRun RunReport(const std::wstring& arguments, HANDLE output) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    EXPECT_TRUE(::CreatePipe(&outRead, &outWrite, &inherit, 0));
    EXPECT_TRUE(::CreatePipe(&errRead, &errWrite, &inherit, 0));
    base::UniqueHandle outReader(outRead), outWriter(outWrite), errReader(errRead),
        errWriter(errWrite);
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    // With a handle from the caller the output pipe stays unused, and run.Out comes back empty.
    startup.hStdOutput = output ? output : outWrite;
    startup.hStdError = errWrite;
    std::wstring command =
        L"\"" + ReportExe() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    PROCESS_INFORMATION process{};
    TRun run;
    if (!test_support::StartProcess(command, true, CREATE_NO_WINDOW, startup, process)) {
        ADD_FAILURE() << "cannot start " << Narrow(command) << ": error " << ::GetLastError();
        return run;
    }
    base::UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    // If this process kept its write ends open, ReadAll would wait for ever.
    outWriter.reset();  // the child holds the only write ends now
    errWriter.reset();
    // Both pipes are drained at once: a child blocked on a full error pipe would never finish its
    // output.
    std::thread errThread([&] { run.Err = ReadAll(errRead); });
    run.Out = ReadAll(outRead);
    errThread.join();
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &run.ExitCode);
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // "a\nb\n" gives two lines and leaves start at 4, the size of the text; "a\nb" would leave it
    // at 2 and fail.
    EXPECT_EQ(start, text.size()) << "the last line has no line end";
    return lines;
}

std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (line.find(part) != std::string::npos) found.push_back(line);
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace report_test_support
