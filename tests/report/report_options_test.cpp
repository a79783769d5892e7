// The report tool's options and the ignore list, run as a process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "ignore/ignore_file.h"
#include "report_support.h"
#include "support/scratch.h"

using report_test_support::Lines;
using report_test_support::RunReport;
using report_test_support::TRun;
using test_support::Narrow;

namespace {

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const base::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << Narrow(path);
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

TEST(ReportTool, VersionAndHelp) {
    const TRun version = RunReport(L"--version");
    EXPECT_EQ(version.ExitCode, 0u);
    EXPECT_EQ(version.Out, "orvane-report " ORVANE_PROJECT_VERSION "\n");
    EXPECT_EQ(version.Err, "");

    const TRun help = RunReport(L"--help");
    EXPECT_EQ(help.ExitCode, 0u);
    for (const char* option : {"--json", "--all", "--ignore-list FILE", "--help", "-h", "/?",
                               "--version", "ignore.json"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;

    struct TCase {
        std::wstring Arguments;
        std::string Err;  // its first line
    };
    const std::vector<TCase> bad = {
        {L"--ignore-list", "orvane-report: --ignore-list needs a file name\n"},
        {L"--json --ignore-list", "orvane-report: --ignore-list needs a file name\n"},
        {L"--all --ignore-list x.json",
         "orvane-report: --all and --ignore-list exclude each other\n"},
        {L"--ignore-list x.json --all",
         "orvane-report: --all and --ignore-list exclude each other\n"},
    };
    for (const TCase& c : bad) {
        SCOPED_TRACE(Narrow(c.Arguments));
        const TRun run = RunReport(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2u);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err);
        EXPECT_NE(run.Err.find("usage: orvane-report"), std::string::npos);
    }
}

// The user's own list (%LOCALAPPDATA%\Orvane\ignore.json) put aside for the
// test and put back after it.
class TDefaultList {
public:
    TDefaultList() : path_(ignore::DefaultIgnoreListPath()), saved_(path_ + L".orvanetest") {
        ::MoveFileExW(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING);
        const std::wstring folder = path_.substr(0, path_.rfind(L'\\'));
        ::CreateDirectoryW(folder.c_str(), nullptr);
    }
    ~TDefaultList() {
        ::DeleteFileW(path_.c_str());
        ::MoveFileExW(saved_.c_str(), path_.c_str(), 0);
    }
    TDefaultList(const TDefaultList&) = delete;
    TDefaultList& operator=(const TDefaultList&) = delete;

    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    std::wstring saved_;
};

class ReportIgnoreTest : public ::testing::Test {
protected:
    test_support::TScratchKey scratch_{L"ReportIgnore"};
    test_support::TScratchFolder folder_{L"ReportIgnore"};  // nothing in it
    TDefaultList default_;

    // Ignores the value Hidden (named in another case) and the key Below.
    const std::string list_ =
        "{\"version\": 1, \"keys\": [\"HKCU\\\\Software\\\\OrvaneTest\\\\ReportIgnore\\\\Keys"
        "\\\\Below\"], \"values\": [{\"key\": \"HKEY_CURRENT_USER\\\\Software\\\\OrvaneTest"
        "\\\\ReportIgnore\\\\Keys\", \"name\": \"hidden\"}]}";
    const std::string damaged_ = "{\"version\": 1, \"keys\": [";
    const std::wstring listFile_ = folder_.PathOf(L"list.json");
    const std::wstring damagedFile_ = folder_.PathOf(L"damaged.json");

    void SetUp() override {
        const std::wstring stale = L"C:\\OrvaneTest\\ReportIgnore\\gone\\file.txt";
        scratch_.SetString(L"Keys", L"Shown", stale);
        scratch_.SetString(L"Keys", L"Hidden", stale);
        scratch_.SetString(L"Keys\\Below", L"Deep", stale);
        WriteBytes(listFile_, list_);
        WriteBytes(damagedFile_, damaged_);
    }

    // The scratch findings of a run, tab or JSON lines, as "<root> <value
    // name>", sorted.
    static std::vector<std::string> Found(const TRun& run) {
        std::vector<std::string> found;
        for (const std::string& line : Lines(run.Out)) {
            if (line.find("\\\\OrvaneTest\\\\ReportIgnore\\\\") == std::string::npos) continue;
            const bool json = line.front() == '{';
            const size_t start =
                json ? line.find("\"name\":\"") + 8 : line.find('\t', line.find('\t') + 1) + 1;
            const size_t end = json ? line.find("\",\"data\"") : line.find('\t', start);
            const bool users = line.find(json ? "{\"key\":\"HKEY_USERS" : "HKEY_USERS") == 0;
            found.push_back((users ? "HKU " : "HKCU ") + line.substr(start, end - start));
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(ReportIgnoreTest, HonoursTheList) {
    const std::vector<std::string> all = {"HKCU Deep", "HKCU Hidden", "HKCU Shown",
                                          "HKU Deep",  "HKU Hidden",  "HKU Shown"};
    const std::vector<std::string> shown = {"HKCU Shown", "HKU Shown"};
    const std::string path = Narrow(listFile_);
    struct TCase {
        const char* What;
        std::wstring Arguments;
        const std::string* DefaultList;  // nullptr: the user has none
        std::vector<std::string> Found;
    };
    const std::vector<TCase> cases = {
        {"no list", L"", nullptr, all},
        {"the user's list", L"", &list_, shown},
        {"a list given", L"--ignore-list \"" + listFile_ + L"\"", nullptr, shown},
        {"a list given over the user's damaged one", L"--json --ignore-list " + listFile_,
         &damaged_, shown},
        {"--all: the user's list is not read", L"--all", &damaged_, all},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ::DeleteFileW(default_.Path().c_str());
        if (c.DefaultList) WriteBytes(default_.Path(), *c.DefaultList);
        const TRun run = RunReport(c.Arguments);
        EXPECT_EQ(run.ExitCode, 0u) << run.Err;
        EXPECT_EQ(Found(run), c.Found);
    }
}

TEST_F(ReportIgnoreTest, AListThatCannotBeReadIsBadInput) {
    const std::string problem =
        " cannot be read: it is not JSON (line 1, column 25); nothing was "
        "scanned\n";
    struct TCase {
        const char* What;
        std::wstring Arguments;
        bool DefaultDamaged;
        std::string Err;
    };
    const std::vector<TCase> cases = {
        {"a damaged list given", L"--ignore-list " + damagedFile_, false,
         "orvane-report: the ignore list " + Narrow(damagedFile_) + problem},
        {"the user's damaged list", L"--json", true,
         "orvane-report: the ignore list " + Narrow(default_.Path()) + problem},
        {"a list given that is not there", L"--ignore-list " + folder_.PathOf(L"none.json"), false,
         "orvane-report: the ignore list " + Narrow(folder_.PathOf(L"none.json")) +
             " cannot be read: there is no such file; nothing was scanned\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ::DeleteFileW(default_.Path().c_str());
        if (c.DefaultDamaged) WriteBytes(default_.Path(), damaged_);
        const TRun run = RunReport(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2u);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, c.Err);  // and no count: nothing was scanned
    }
    // The tool only reads: both damaged files are as they were.
    WriteBytes(default_.Path(), damaged_);
    RunReport(L"");
    const ignore::TLoadResult mine = ignore::TIgnoreFile(damagedFile_).Load();
    EXPECT_EQ(mine.State, ignore::TLoadState::lsDamaged);
    EXPECT_EQ(ignore::TIgnoreFile(default_.Path()).Load().State, ignore::TLoadState::lsDamaged);
    EXPECT_EQ(::GetFileAttributesW((default_.Path() + L".damaged").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

}  // namespace
