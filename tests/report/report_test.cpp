#include "report/report_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "scan/last_modified.h"
#include "support/scratch.h"
#include "base/unique_handle.h"

using report::FormatFinding;
using report::TReportFormat;
using test_support::Narrow;

namespace {

TEST(FormatFinding, Escaping) {
    struct TCase {
        const char* What;
        scan::TFinding Finding;
        TReportFormat Format;
        std::string Line;
    };
    const std::vector<TCase> cases = {
        {"plain fields", {L"K", L"M", L"N", L"D"}, TReportFormat::rfTabs, "K\tM\tN\tD\n"},
        {"tab, CR, LF, backslash escaped; quote kept",
         {L"a\tb", L"c\rd", L"e\nf", L"C:\\\"x\""},
         TReportFormat::rfTabs,
         "a\\tb\tc\\rd\te\\nf\tC:\\\\\"x\"\n"},
        {"empty name", {L"K", L"M", L"", L"D"}, TReportFormat::rfTabs, "K\tM\t\tD\n"},
        {"UTF-8 of two, three and four bytes",
         {L"é", L"€", L"😀", L"Пример"},
         TReportFormat::rfTabs,
         "\xC3\xA9\t\xE2\x82\xAC\t\xF0\x9F\x98\x80\t\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1"
         "\x80\n"},
        {"a lone surrogate becomes U+FFFD",
         {L"a\xD800", L"\xDC00", L"", L""},
         TReportFormat::rfTabs,
         "a\xEF\xBF\xBD\t\xEF\xBF\xBD\t\t\n"},
        {"JSON keys in order",
         {L"K", L"M", L"N", L"D"},
         TReportFormat::rfJson,
         "{\"key\":\"K\",\"modified\":\"M\",\"name\":\"N\",\"data\":\"D\"}\n"},
        {"JSON escapes",
         {L"\"\\", L"\b\f", L"\n\r\t", std::wstring(L"\x01\x1F\x7F", 3)},
         TReportFormat::rfJson,
         "{\"key\":\"\\\"\\\\\",\"modified\":\"\\b\\f\",\"name\":\"\\n\\r\\t\","
         "\"data\":\"\\u0001\\u001f\x7F\"}\n"},
        {"JSON keeps a lone surrogate exact",
         {L"\xD83D", L"é😀", L"", L"x\xDC00"},
         TReportFormat::rfJson,
         "{\"key\":\"\\ud83d\",\"modified\":\"\xC3\xA9\xF0\x9F\x98\x80\",\"name\":\"\","
         "\"data\":\"x\\udc00\"}\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FormatFinding(c.Finding, c.Format), c.Line);
    }
}

struct TRun {
    DWORD ExitCode = 0xFFFFFFFF;
    std::string Out;
    std::string Err;
};

std::wstring ReportExe() {
    // The build gives the tool's Unix path, in UTF-8 whatever the clone's
    // path holds; Wine shows the root as drive Z:.
    const std::string unixPath = ORVANE_REPORT_EXE;
    std::wstring path(unixPath.size(), L'\0');
    path.resize(::MultiByteToWideChar(CP_UTF8, 0, unixPath.data(),
                                      static_cast<int>(unixPath.size()), path.data(),
                                      static_cast<int>(path.size())));
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return L"Z:" + path;
}

std::string ReadAll(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

// Runs the tool; its standard output goes to `output` when given, else to
// a pipe whose text comes back in Out.
TRun RunReport(const std::wstring& arguments, HANDLE output = nullptr) {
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
    startup.hStdOutput = output ? output : outWrite;
    startup.hStdError = errWrite;
    std::wstring command =
        L"\"" + ReportExe() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    PROCESS_INFORMATION process{};
    TRun run;
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start " << Narrow(command) << ": error " << ::GetLastError();
        return run;
    }
    base::UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    outWriter.reset();  // the child holds the only write ends now
    errWriter.reset();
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

std::string ModifiedOf(const std::wstring& path) {
    base::UniqueHkey key;
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()),
              ERROR_SUCCESS);
    FILETIME written{};
    ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, &written);
    return Narrow(scan::FormatLastModified(written, scan::UserDateSeparators()));
}

class ReportToolTest : public ::testing::Test {
protected:
    test_support::TScratchKey scratch_{L"Report"};
    test_support::TScratchFolder folder_{L"Report"};  // C:\OrvaneTest\Report, nothing in it

    // The name is no path; the data is, in a missing folder (holding only
    // characters a file name may have: a tab or a quote would make it none).
    const std::wstring oddName_ = L"Tab\tCR\rLF\nBack\\Quote\"Ünï";
    const std::wstring oddData_ = L"C:\\OrvaneTest\\Report\\gone\\ü€😀.txt";
    const std::wstring plainData_ = L"C:\\OrvaneTest\\Report\\gone\\plain.txt";

    void SetUp() override {
        scratch_.SetString(L"OvReport", oddName_, plainData_);
        scratch_.SetString(L"OvReport", L"Odd data", oddData_);
    }
};

TEST_F(ReportToolTest, WritesEachFindingAsALine) {
    const std::string modified = ModifiedOf(scratch_.PathOf(L"OvReport"));
    struct TCase {
        const char* What;
        std::wstring Arguments;
        std::string Marker;              // how the scratch key shows in a line
        std::vector<std::string> Lines;  // the scratch key's lines under HKEY_CURRENT_USER, sorted
    };
    const std::string key = "HKEY_CURRENT_USER: \\\\Software\\\\OrvaneTest\\\\Report\\\\OvReport";
    const std::string jsonKey =
        "\"key\":\"HKEY_CURRENT_USER: \\\\Software\\\\OrvaneTest\\\\Report\\\\OvReport\"";
    const std::vector<TCase> cases = {
        {"tabs",
         L"",
         "\\\\OrvaneTest\\\\Report\\\\OvReport\t",
         {
             key + "\t" + modified + "\tOdd data\tC:\\\\OrvaneTest\\\\Report\\\\gone\\\\" +
                 "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80.txt",
             key + "\t" + modified + "\tTab\\tCR\\rLF\\nBack\\\\Quote\"\xC3\x9Cn\xC3\xAF\t" +
                 "C:\\\\OrvaneTest\\\\Report\\\\gone\\\\plain.txt",
         }},
        {"JSON",
         L"--json",
         "\\\\OrvaneTest\\\\Report\\\\OvReport\"",
         {
             "{" + jsonKey + ",\"modified\":\"" + modified +
                 "\",\"name\":\"Odd data\",\"data\":\"C:\\\\OrvaneTest\\\\Report\\\\gone\\\\" +
                 "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80.txt\"}",
             "{" + jsonKey + ",\"modified\":\"" + modified +
                 "\",\"name\":\"Tab\\tCR\\rLF\\nBack\\\\Quote\\\"\xC3\x9Cn\xC3\xAF\"," +
                 "\"data\":\"C:\\\\OrvaneTest\\\\Report\\\\gone\\\\plain.txt\"}",
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TRun run = RunReport(c.Arguments);
        EXPECT_EQ(run.ExitCode, 0u) << run.Err;
        const std::vector<std::string> lines = Lines(run.Out);
        const std::vector<std::string> mine = LinesWith(lines, c.Marker);
        ASSERT_EQ(mine.size(), 4u) << run.Out;  // under HKEY_CURRENT_USER and HKEY_USERS
        EXPECT_EQ(LinesWith(mine, "HKEY_CURRENT_USER: "), c.Lines);
        // The same lines once more, under HKEY_CURRENT_USER's place in HKEY_USERS.
        for (const std::string& line : LinesWith(mine, "HKEY_USERS: \\\\S-1-5-21-")) {
            const size_t tail = line.find("\\\\Software\\\\OrvaneTest");
            ASSERT_NE(tail, std::string::npos) << line;
            const bool matches =
                std::any_of(c.Lines.begin(), c.Lines.end(), [&](const std::string& l) {
                    return l.size() >= line.size() - tail &&
                           l.compare(l.size() - (line.size() - tail), std::string::npos, line,
                                     tail) == 0;
                });
            EXPECT_TRUE(matches) << line;
        }
        EXPECT_EQ(LinesWith(mine, "HKEY_USERS: \\\\S-1-5-21-").size(), 2u);
        EXPECT_EQ(run.Err, "Number of invalid references: " + std::to_string(lines.size()) + "\n");
    }
    // The report changes nothing.
    EXPECT_TRUE(scratch_.ValueExists(L"OvReport", oddName_));
    EXPECT_TRUE(scratch_.ValueExists(L"OvReport", L"Odd data"));
}

TEST_F(ReportToolTest, AWriteThatFailsEndsItWithStatusOne) {
    // Linux's /dev/full, as Wine shows it: every write fails with "disk full".
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    base::UniqueFile full(::CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                        0, nullptr));
    ASSERT_TRUE(full) << "error " << ::GetLastError();
    const std::string message = "orvane-report: could not write the report (";
    for (const std::wstring arguments : {L"", L"--help"}) {
        SCOPED_TRACE(Narrow(arguments));
        const TRun run = RunReport(arguments, full.get());
        EXPECT_EQ(run.ExitCode, 1u);
        EXPECT_EQ(run.Err.substr(0, message.size()), message) << run.Err;
        EXPECT_EQ(run.Err.find("Number of invalid references"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.back(), '\n');
    }
}

TEST(ReportTool, Arguments) {
    const std::string usage = "usage: orvane-report [--json]\n";
    struct TCase {
        std::wstring Arguments;
        DWORD ExitCode;
        std::string OutStart;
        std::string ErrStart;
    };
    const std::vector<TCase> cases = {
        {L"--help", 0, usage, ""},
        {L"-h", 0, usage, ""},
        {L"/?", 0, usage, ""},
        {L"--json --help", 0, usage, ""},
        {L"--bogus", 2, "", "orvane-report: unknown argument '--bogus'\n" + usage},
        {L"--json extra", 2, "", "orvane-report: unknown argument 'extra'\n" + usage},
        {L"--\u00FC", 2, "", "orvane-report: unknown argument '--\xC3\xBC'\n" + usage},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Arguments));
        const TRun run = RunReport(c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_EQ(run.Out.substr(0, c.OutStart.size()), c.OutStart);
        EXPECT_EQ(run.Err.substr(0, c.ErrStart.size()), c.ErrStart);
        if (c.OutStart.empty()) {
            EXPECT_EQ(run.Out, "");
        }
        if (c.ErrStart.empty()) {
            EXPECT_EQ(run.Err, "");
        }
    }
}

}  // namespace
