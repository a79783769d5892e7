/*
 * Checks the report's text at two levels. The first tests call the formatters directly and compare
 * whole lines, tab-separated or JSON, with exact expected bytes, and one of them goes through all
 * 65536 UTF-16 code units. The later tests run the report tool as a process, after putting values
 * that name missing files into a scratch registry key, and look for that key's lines among those
 * found in the rest of the registry. Exit status, standard output and standard error are judged
 * together: 0 for a finished report or help, 1 for a failed write, 2 for an unknown argument.
 */
#include "report/report_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "report_support.h"
#include "scan/last_modified.h"
#include "support/scratch.h"
#include "base/unique_handle.h"

using report::FormatFinding;
using report::TReportFormat;
using report_test_support::Lines;
using report_test_support::LinesWith;
using report_test_support::RunReport;
using report_test_support::TRun;
using test_support::Narrow;

namespace {

// Each case gives the four texts of a finding and the exact line expected. In the tab format a
// field's own tab, CR, LF and backslash are written as two characters, so a reader can split on
// real tabs and line feeds and still get four fields, even where one is empty.
TEST(FormatFields, Escaping) {
    struct TCase {
        const char* What;
        report::TReportFields Finding;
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
         "{\"key\":\"K\",\"modified\":\"M\",\"name\":\"N\",\"data\":\"D\",\"missing\":\"\","
         "\"kind\":\"settings\",\"protected\":false}\n"},
        {"JSON escapes",
         {L"\"\\", L"\b\f", L"\n\r\t", std::wstring(L"\x01\x1F\x7F", 3)},
         TReportFormat::rfJson,
         "{\"key\":\"\\\"\\\\\",\"modified\":\"\\b\\f\",\"name\":\"\\n\\r\\t\","
         "\"data\":\"\\u0001\\u001f\x7F\",\"missing\":\"\",\"kind\":\"settings\",\"protected\":"
         "false}\n"},
        {"JSON keeps a lone surrogate exact",
         {L"\xD83D", L"é😀", L"", L"x\xDC00"},
         TReportFormat::rfJson,
         "{\"key\":\"\\ud83d\",\"modified\":\"\xC3\xA9\xF0\x9F\x98\x80\",\"name\":\"\","
         "\"data\":\"x\\udc00\",\"missing\":\"\",\"kind\":\"settings\",\"protected\":false}\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(report::FormatFields(c.Finding, c.Format), c.Line);
    }
}

// A finding's parts as a line shows them: the key caption (no leading
// backslash under HKEY_LOCAL_MACHINE), the time with the separators given.
TEST(FormatFinding, PartsAsTheirTexts) {
    scan::TFinding finding{{HKEY_LOCAL_MACHINE, L"\\Software\\X"}, {}, L"N", L"D", REG_SZ};
    // The third number is the day of the week, which SystemTimeToFileTime ignores. The hour 22
    // must come out as 10 with PM.
    const SYSTEMTIME time{1999, 5, 0, 21, 22, 42, 0, 0};
    ASSERT_TRUE(::SystemTimeToFileTime(&time, &finding.Modified));
    EXPECT_EQ(FormatFinding(finding, TReportFormat::rfTabs, {L"/", L":"}),
              "HKEY_LOCAL_MACHINE: Software\\\\X\t05/21/1999 10:42PM\tN\tD\n");
    // Under HKEY_USERS the caption keeps the path's leading backslash, unlike the one above. The
    // other separators show that the date and time use those passed in, not the system's.
    finding.Key = {HKEY_USERS, L"\\S-1\\Y"};
    EXPECT_EQ(FormatFinding(finding, TReportFormat::rfJson, {L".", L"-"}),
              "{\"key\":\"HKEY_USERS: \\\\S-1\\\\Y\",\"modified\":\"05.21.1999 10-42PM\","
              "\"name\":\"N\",\"data\":\"D\",\"missing\":\"\",\"kind\":\"settings\",\"protected\":"
              "false}\n");
    // The kind comes from where the key is; Windows Installer's records are protected.
    finding.Key = {HKEY_LOCAL_MACHINE,
                   L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData"};
    // Just the end of the line is searched for, as the fields before it are compared in full
    // above; the closing brace and line feed pin the match to the end.
    EXPECT_NE(FormatFinding(finding, TReportFormat::rfJson, {L".", L"-"})
                  .find(",\"kind\":\"installer\",\"protected\":true}\n"),
              std::string::npos);
    finding.Key = {HKEY_CURRENT_USER, L"\\Software\\Classes\\CLSID\\{x}"};
    EXPECT_NE(FormatFinding(finding, TReportFormat::rfJson, {L".", L"-"})
                  .find(",\"kind\":\"com\",\"protected\":false}\n"),
              std::string::npos);
}

// Every UTF-16 code unit alone in a JSON field: the control characters as
// escapes (JSON's short ones where it has them), the quote and the backslash
// escaped, a lone surrogate as its \u escape, and every other character as
// its UTF-8, as the system's converter writes it.
TEST(FormatFields, EveryCodeUnitInJson) {
    // The unit under test goes into the data field, so everything before it is the same for each
    // unit.
    const std::string start = "{\"key\":\"\",\"modified\":\"\",\"name\":\"\",\"data\":\"";
    int failures = 0;
    // The counter is wider than wchar_t on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would not end. Five failures stop it, so that one broken rule does not print
    // thousands of lines.
    for (unsigned c = 0; c <= 0xFFFF && failures < 5; ++c) {
        const wchar_t unit = static_cast<wchar_t>(c);
        std::string expected;
        const char* shortEscape = c == '"'    ? "\\\""
                                  : c == '\\' ? "\\\\"
                                  : c == '\b' ? "\\b"
                                  : c == '\f' ? "\\f"
                                  : c == '\n' ? "\\n"
                                  : c == '\r' ? "\\r"
                                  : c == '\t' ? "\\t"
                                              : nullptr;
        if (shortEscape) {
            expected = shortEscape;
        } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            expected = escape;
        } else {
            // One code unit that is no surrogate takes at most three bytes in UTF-8, so the buffer
            // cannot be too small.
            char utf8[4];
            const int length =
                ::WideCharToMultiByte(CP_UTF8, 0, &unit, 1, utf8, sizeof utf8, nullptr, nullptr);
            expected.assign(utf8, static_cast<size_t>(length));
        }
        // The string is built from a count and a unit, not from a pointer, so that unit 0 is a
        // string of length one and not an empty one.
        const std::string line =
            report::FormatFields({L"", L"", L"", std::wstring(1, unit)}, TReportFormat::rfJson);
        if (line !=
            start + expected + "\",\"missing\":\"\",\"kind\":\"settings\",\"protected\":false}\n") {
            ++failures;
            ADD_FAILURE() << "U+" << std::hex << c << ": " << line;
        }
    }
}

// The key's last write time as the report should show it. It is formatted by the scan's own
// functions with the user's separators, so the expected text follows the settings of the machine.
// The checks are EXPECTs because an ASSERT cannot be used in a function that returns a value.
std::string ModifiedOf(const std::wstring& path) {
    base::UniqueHkey key;
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()),
              ERROR_SUCCESS);
    FILETIME written{};
    ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, &written);
    return Narrow(scan::FormatLastModified(written, scan::UserDateSeparators()));
}

// Gives each tool test a scratch key with two values whose data name files in a missing folder.
// One pairs an odd name with plain data, the other a plain name with odd data, so a failure shows
// which field was escaped wrongly.
class ReportToolTest : public ::testing::Test {
protected:
    test_support::TScratchKey FScratch{L"Report"};
    test_support::TScratchFolder FFolder{L"Report"};  // C:\OrvaneTest\Report, nothing in it

    // The name is no path; the data is, in a missing folder (holding only
    // characters a file name may have: a tab or a quote would make it none).
    const std::wstring FOddName = L"Tab\tCR\rLF\nBack\\Quote\"Ünï";
    // The three characters before the extension take two, three and four bytes in UTF-8.
    const std::wstring FOddData = L"C:\\OrvaneTest\\Report\\gone\\ü€😀.txt";
    const std::wstring FPlainData = L"C:\\OrvaneTest\\Report\\gone\\plain.txt";

    void SetUp() override {
        FScratch.SetString(L"OvReport", FOddName, FPlainData);
        FScratch.SetString(L"OvReport", L"Odd data", FOddData);
    }
};

// The last members of a JSON line for a key of no named kind.
constexpr const char* kSettings = "\"kind\":\"settings\",\"protected\":false}";

TEST_F(ReportToolTest, WritesEachFindingAsALine) {
    // Read after SetUp has written both values, since each write moves the key's time. Nothing may
    // write to this key between here and the runs below.
    const std::string modified = ModifiedOf(FScratch.PathOf(L"OvReport"));
    struct TCase {
        const char* What;
        std::wstring Arguments;
        std::string Marker;              // how the scratch key shows in a line
        std::vector<std::string> Lines;  // the scratch key's lines under HKEY_CURRENT_USER, sorted
    };
    // A doubled backslash in this literal is one in the output, and the output doubles the
    // registry's own. Four here therefore stand for a single separator in the key's path.
    const std::string key = "HKEY_CURRENT_USER: \\\\Software\\\\OrvaneTest\\\\Report\\\\OvReport";
    const std::string jsonKey =
        "\"key\":\"HKEY_CURRENT_USER: \\\\Software\\\\OrvaneTest\\\\Report\\\\OvReport\"";
    // Each marker ends with what follows the key in its format, a tab or a quote, so a key whose
    // name merely begins with OvReport is not matched. The expected lines are in sorted order, Odd
    // before Tab, because LinesWith sorts.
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
                 "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80.txt\"," +
                 "\"missing\":\"C:\\\\OrvaneTest\\\\Report\\\\gone\\\\\"," + kSettings,
             "{" + jsonKey + ",\"modified\":\"" + modified +
                 "\",\"name\":\"Tab\\tCR\\rLF\\nBack\\\\Quote\\\"\xC3\x9Cn\xC3\xAF\"," +
                 "\"data\":\"C:\\\\OrvaneTest\\\\Report\\\\gone\\\\plain.txt\"," +
                 "\"missing\":\"C:\\\\OrvaneTest\\\\Report\\\\gone\\\\\"," + kSettings,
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
            // The SID between the root and Software differs from user to user, so a line from
            // HKEY_USERS is compared from Software on.
            const size_t tail = line.find("\\\\Software\\\\OrvaneTest");
            ASSERT_NE(tail, std::string::npos) << line;
            const bool matches =
                std::any_of(c.Lines.begin(), c.Lines.end(), [&](const std::string& l) {
                    // Tests whether the expected line ends with the same text. The size check
                    // comes first because the subtraction after it would wrap around if the
                    // expected line were the shorter one.
                    return l.size() >= line.size() - tail &&
                           l.compare(l.size() - (line.size() - tail), std::string::npos, line,
                                     tail) == 0;
                });
            EXPECT_TRUE(matches) << line;
        }
        EXPECT_EQ(LinesWith(mine, "HKEY_USERS: \\\\S-1-5-21-").size(), 2u);
        // The total covers all lines of the report, not just the scratch key's, and goes to
        // standard error so that standard output holds nothing but findings.
        EXPECT_EQ(run.Err, "Number of invalid references: " + std::to_string(lines.size()) + "\n");
    }
    // The report changes nothing.
    EXPECT_TRUE(FScratch.ValueExists(L"OvReport", FOddName));
    EXPECT_TRUE(FScratch.ValueExists(L"OvReport", L"Odd data"));
}

TEST_F(ReportToolTest, ThoroughTestsThePathInsideACommandLine) {
    // The data is a command line and no bare path: a quoted program followed by a switch. The
    // standard run must pass over it, and the thorough run must take the path out of the quotes.
    FScratch.SetString(L"OvThorough", L"Command", L"\"C:\\OrvaneTest\\Report\\gone\\q.exe\" /x");
    const std::string marker = "\\\\OrvaneTest\\\\Report\\\\OvThorough";
    const TRun standard = RunReport(L"--json");
    EXPECT_EQ(standard.ExitCode, 0u) << standard.Err;
    EXPECT_EQ(LinesWith(Lines(standard.Out), marker).size(), 0u);
    // Both orders are run, as the switches must not depend on their position.
    for (const std::wstring arguments : {L"--thorough --json", L"--json --thorough"}) {
        SCOPED_TRACE(Narrow(arguments));
        const TRun run = RunReport(arguments);
        EXPECT_EQ(run.ExitCode, 0u) << run.Err;
        const std::vector<std::string> lines = Lines(run.Out);
        const std::vector<std::string> mine =
            LinesWith(LinesWith(lines, marker), "{\"key\":\"HKEY_CURRENT_USER: ");
        ASSERT_EQ(mine.size(), 1u) << run.Out;
        // The data field keeps the whole command line with its quotes escaped, while the missing
        // field names the folder that is not there, not the file.
        const std::string tail =
            "\"name\":\"Command\",\"data\":\"\\\"C:\\\\OrvaneTest\\\\Report\\\\gone\\\\q.exe\\\" "
            "/x\",\"missing\":\"C:\\\\OrvaneTest\\\\Report\\\\gone\\\\\"," +
            std::string(kSettings);
        // Compares the end of the line, leaving out the key and the time. The minimum keeps the
        // start position from wrapping when the line is shorter than the expected tail; the whole
        // line is then compared and shown.
        EXPECT_EQ(mine[0].substr(mine[0].size() - std::min(mine[0].size(), tail.size())), tail);
        // The thorough report holds every line of the standard one.
        const std::vector<std::string> before = Lines(standard.Out);
        for (const std::string& line : before)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        EXPECT_GT(lines.size(), before.size());
    }
    // The lines with tabs stay four fields.
    const TRun tabs = RunReport(L"--thorough");
    // Without a root in the marker the value is found twice, under HKEY_CURRENT_USER and under the
    // user's SID in HKEY_USERS.
    const std::vector<std::string> mine = LinesWith(Lines(tabs.Out), "\\OvThorough\t");
    ASSERT_EQ(mine.size(), 2u) << tabs.Out;
    for (const std::string& line : mine) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3);
}

TEST_F(ReportToolTest, AWriteThatFailsEndsItWithStatusOne) {
    // Linux's /dev/full, as Wine shows it: every write fails with "disk full".
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // The handle is opened inheritable, as a child process can use it for its standard output only
    // then.
    base::UniqueFile full(::CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                        0, nullptr));
    ASSERT_TRUE(full) << "error " << ::GetLastError();
    // The text stops at the bracket because what follows it is not part of this check.
    const std::string message = "orvane-report: could not write the report (";
    // Help is written to the same output as the report, so its failure has to end with the same
    // status and message.
    for (const std::wstring arguments : {L"", L"--help"}) {
        SCOPED_TRACE(Narrow(arguments));
        const TRun run = RunReport(arguments, full.get());
        EXPECT_EQ(run.ExitCode, 1u);
        EXPECT_EQ(run.Err.substr(0, message.size()), message) << run.Err;
        // A count after a failed write would make a cut report look complete.
        EXPECT_EQ(run.Err.find("Number of invalid references"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.back(), '\n');
    }
}

TEST(ReportTool, Arguments) {
    const std::string usage =
        "usage: orvane-report [--json] [--thorough] [--all | --ignore-list FILE]\n";
    // The two texts are beginnings, not whole outputs. An empty one has a stricter meaning: that
    // stream must stay empty.
    struct TCase {
        std::wstring Arguments;
        DWORD ExitCode;
        std::string OutStart;
        std::string ErrStart;
    };
    // Help wins over another valid switch and goes to standard output with status 0. A bad
    // argument gives status 2, is named on standard error in UTF-8 and is followed by the usage.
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
        // Comparing a beginning of length zero succeeds for any output, so the empty case needs
        // its own check.
        if (c.OutStart.empty()) {
            EXPECT_EQ(run.Out, "");
        }
        if (c.ErrStart.empty()) {
            EXPECT_EQ(run.Err, "");
        }
    }
}

}  // namespace
