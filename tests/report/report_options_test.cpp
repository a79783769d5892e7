// The report tool's options and the ignore list, run as a process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fleet_list.h"
#include "ignore/ignore_file.h"
#include "report_support.h"
#include "support/scratch.h"

using report_test_support::Lines;
using report_test_support::RunReport;
using report_test_support::TRun;
using test_support::Narrow;
using test_support::ReadBytes;
using test_support::WriteBytes;

namespace {

TEST(ReportTool, VersionAndHelp) {
    const TRun version = RunReport(L"--version");
    EXPECT_EQ(version.ExitCode, 0u);
    // The macro is a string literal, joined with its neighbours when the test is compiled.
    EXPECT_EQ(version.Out, "orvane-report " ORVANE_PROJECT_VERSION "\n");
    EXPECT_EQ(version.Err, "");

    const TRun help = RunReport(L"--help");
    EXPECT_EQ(help.ExitCode, 0u);
    for (const char* option : {"--json", "--thorough", "--all", "--ignore-list FILE", "--help",
                               "-h", "/?", "--version", "ignore.json"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    // Every line fits a console of 80 columns without wrapping: at most 79
    // characters, the cursor stopping before the last column.
    for (size_t start = 0; start < help.Out.size();) {
        // Searching from start finds the end of the current line; the loop ends once start, set
        // just past that line break, reaches the size of the text.
        const size_t end = help.Out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the help text ends without a line break";
        const std::string line = help.Out.substr(start, end - start);
        EXPECT_LE(line.size(), 79u) << line;
        start = end + 1;
    }

    struct TCase {
        std::wstring Arguments;
        std::string Err;  // its first line
    };
    // The first two entries end where the file name should follow, with and without another option
    // before it. The last two hold the same pair in both orders, so the conflict must not depend
    // on which option comes first.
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
        // Only the beginning is compared, because the usage text follows the error line.
        EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err);
        EXPECT_NE(run.Err.find("usage: orvane-report"), std::string::npos);
    }
}

// The user's own list (%LOCALAPPDATA%\Orvane\ignore.json) put aside for the
// test and put back after it.
class TDefaultList {
public:
    // FPath is declared before FSaved and so is initialised first, which FSaved needs because its
    // name is built from FPath.
    TDefaultList() : FPath(ignore::DefaultIgnoreListPath()), FSaved(FPath + L".orvanetest") {
        ::MoveFileExW(FPath.c_str(), FSaved.c_str(), MOVEFILE_REPLACE_EXISTING);
        // The part before the last backslash. The folder may not exist for a user who never had a
        // list, and the tests write their list into it.
        const std::wstring folder = FPath.substr(0, FPath.rfind(L'\\'));
        ::CreateDirectoryW(folder.c_str(), nullptr);
    }
    // The test's list has to go first: without the replace flag the move does not overwrite a
    // file. If the user had no list, there is nothing to move back and the path is left empty.
    ~TDefaultList() {
        ::DeleteFileW(FPath.c_str());
        ::MoveFileExW(FSaved.c_str(), FPath.c_str(), 0);
    }
    // A second object with the same paths would delete and move the user's file a second time.
    TDefaultList(const TDefaultList&) = delete;
    TDefaultList& operator=(const TDefaultList&) = delete;

    const std::wstring& Path() const { return FPath; }

private:
    std::wstring FPath;
    std::wstring FSaved;
};

// Gives each test its own scratch key, folder and set-aside default list. The order of the members
// matters: the file paths further down are initialised from FFolder, so it has to be declared
// above them.
class ReportIgnoreTest : public ::testing::Test {
protected:
    test_support::TScratchKey FScratch{L"ReportIgnore"};
    test_support::TScratchFolder FFolder{L"ReportIgnore"};  // nothing in it
    TDefaultList FDefault;

    // Ignores the value Hidden (named in another case) and the key Below.
    const std::string FList =
        "{\"version\": 1, \"keys\": [\"HKCU\\\\Software\\\\OrvaneTest\\\\ReportIgnore\\\\Keys"
        "\\\\Below\"], \"values\": [{\"key\": \"HKEY_CURRENT_USER\\\\Software\\\\OrvaneTest"
        "\\\\ReportIgnore\\\\Keys\", \"name\": \"hidden\"}]}";
    // Valid up to its last character: the text simply stops inside the array.
    const std::string FDamaged = "{\"version\": 1, \"keys\": [";
    const std::wstring FListFile = FFolder.PathOf(L"list.json");
    const std::wstring FDamagedFile = FFolder.PathOf(L"damaged.json");

    void SetUp() override {
        // All three values hold the same missing path, so any difference in what is reported comes
        // from the ignore list.
        const std::wstring stale = L"C:\\OrvaneTest\\ReportIgnore\\gone\\file.txt";
        FScratch.SetString(L"Keys", L"Shown", stale);
        FScratch.SetString(L"Keys", L"Hidden", stale);
        FScratch.SetString(L"Keys\\Below", L"Deep", stale);
        WriteBytes(FListFile, FList);
        WriteBytes(FDamagedFile, FDamaged);
    }

    // The scratch findings of a run, tab or JSON lines, as "<root> <value
    // name>", sorted.
    static std::vector<std::string> Found(const TRun& run) {
        std::vector<std::string> found;
        // Both formats are recognised by the scratch path with its backslashes doubled, so other
        // findings of the machine are left out.
        for (const std::string& line : Lines(run.Out)) {
            if (line.find("\\\\OrvaneTest\\\\ReportIgnore\\\\") == std::string::npos) continue;
            const bool json = line.front() == '{';
            // In JSON the name begins after the 8 characters of "name":" and in a tab line after
            // the second tab, which makes it the third field.
            const size_t start =
                json ? line.find("\"name\":\"") + 8 : line.find('\t', line.find('\t') + 1) + 1;
            // JSON lines need the data member directly after the name; tab lines end the name at
            // the next tab.
            const size_t end = json ? line.find("\",\"data\"") : line.find('\t', start);
            const bool users = line.find(json ? "{\"key\":\"HKEY_USERS" : "HKEY_USERS") == 0;
            found.push_back((users ? "HKU " : "HKCU ") + line.substr(start, end - start));
        }
        // Sorted so that the comparisons do not depend on the order in which the scan meets the
        // keys.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(ReportIgnoreTest, HonoursTheList) {
    // Three values, each found twice: under HKEY_CURRENT_USER and under HKEY_USERS, which holds
    // the same user's keys.
    const std::vector<std::string> all = {"HKCU Deep", "HKCU Hidden", "HKCU Shown",
                                          "HKU Deep",  "HKU Hidden",  "HKU Shown"};
    // Hidden goes by its value entry and Deep because it lies under the ignored key Below. FList
    // names only the HKEY_CURRENT_USER paths, yet the HKEY_USERS rows must go as well.
    const std::vector<std::string> shown = {"HKCU Shown", "HKU Shown"};
    const std::string path = Narrow(FListFile);
    struct TCase {
        const char* What;
        std::wstring Arguments;
        const std::string* DefaultList;  // nullptr: the user has none
        std::vector<std::string> Found;
    };
    const std::vector<TCase> cases = {
        {"no list", L"", nullptr, all},
        {"the user's list", L"", &FList, shown},
        {"a list given", L"--ignore-list \"" + FListFile + L"\"", nullptr, shown},
        {"a list given over the user's damaged one", L"--json --ignore-list " + FListFile,
         &FDamaged, shown},
        {"--all: the user's list is not read", L"--all", &FDamaged, all},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ::DeleteFileW(FDefault.Path().c_str());
        // The file of the case before is deleted above, so a null pointer really means that there
        // is no default list.
        if (c.DefaultList) WriteBytes(FDefault.Path(), *c.DefaultList);
        const TRun run = RunReport(c.Arguments);
        EXPECT_EQ(run.ExitCode, 0u) << run.Err;
        // The damaged default list in the last two cases would end the run with an error if it
        // were read, so a normal result shows that it was passed over.
        EXPECT_EQ(Found(run), c.Found);
    }
}

// An administrator's list for a fleet (bench/fleet_list.h): 200,000 keys and
// 100,000 values, holding the two entries of FList somewhere in the middle.
// The tool reads it and honours it, and with a list that also ignores all
// three roots finds nothing. (orvane-ignore-list-bench times these runs.)
TEST_F(ReportIgnoreTest, AFleetSizedListIsReadAndHonoured) {
    const bench::TFleetLists lists = bench::FleetLists();
    const std::wstring fleetFile = FFolder.PathOf(L"fleet.json");
    const std::wstring everythingFile = FFolder.PathOf(L"everything.json");
    WriteBytes(fleetFile, lists.Fleet);
    WriteBytes(everythingFile, lists.Everything);

    // The run without a list comes first and proves that all six findings are there to be ignored.
    TRun run = RunReport(L"--all");
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(Found(run).size(), 6u);
    run = RunReport(L"--ignore-list " + fleetFile);
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(Found(run), (std::vector<std::string>{"HKCU Shown", "HKU Shown"}));
    run = RunReport(L"--ignore-list " + everythingFile);
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    // Findings go to standard output and the count to the error stream, so an empty output still
    // comes with a count of 0.
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "Number of invalid references: 0\n");
}

TEST_F(ReportIgnoreTest, AListThatCannotBeReadIsBadInput) {
    // FDamaged is 24 characters long, so column 25 is the place just past its end, where the
    // reader still expects the array to go on.
    const std::string problem =
        " cannot be read: it is not JSON (line 1, column 25); nothing was "
        "scanned\n";
    // The same reader as the window's: the first list would be dropped.
    const std::wstring twiceFile = FFolder.PathOf(L"twice.json");
    const std::string twice = FList.substr(0, FList.size() - 1) + ",\n \"keys\": []}";
    WriteBytes(twiceFile, twice);
    struct TCase {
        const char* What;
        std::wstring Arguments;
        bool DefaultDamaged;
        std::string Err;
    };
    const std::vector<TCase> cases = {
        {"a damaged list given", L"--ignore-list " + FDamagedFile, false,
         "orvane-report: the ignore list " + Narrow(FDamagedFile) + problem},
        {"the user's damaged list", L"--json", true,
         "orvane-report: the ignore list " + Narrow(FDefault.Path()) + problem},
        {"a list given with a member twice", L"--ignore-list " + twiceFile, false,
         "orvane-report: the ignore list " + Narrow(twiceFile) +
             " cannot be read: it holds the member \"keys\" twice (line 2); nothing was "
             "scanned\n"},
        {"a list given that is not there", L"--ignore-list " + FFolder.PathOf(L"none.json"), false,
         "orvane-report: the ignore list " + Narrow(FFolder.PathOf(L"none.json")) +
             " cannot be read: there is no such file; nothing was scanned\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ::DeleteFileW(FDefault.Path().c_str());
        if (c.DefaultDamaged) WriteBytes(FDefault.Path(), FDamaged);
        const TRun run = RunReport(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2u);
        EXPECT_EQ(run.Out, "");
        // The whole error text is compared, so an added line such as the count of findings would
        // fail here.
        EXPECT_EQ(run.Err, c.Err);  // and no count: nothing was scanned
    }
    // The tool only reads: both damaged files are as they were.
    WriteBytes(FDefault.Path(), FDamaged);
    // The result is not needed; the run only gives the tool a chance to touch the damaged default
    // list before the checks below.
    RunReport(L"");
    const ignore::TLoadResult mine = ignore::TIgnoreFile(FDamagedFile).Load();
    EXPECT_EQ(mine.State, ignore::TLoadState::lsDamaged);
    EXPECT_EQ(ignore::TIgnoreFile(FDefault.Path()).Load().State, ignore::TLoadState::lsDamaged);
    EXPECT_EQ(ReadBytes(twiceFile), twice);
    // Checked after Load has read the file too, so neither the tool nor Load may have left a copy
    // under this name.
    EXPECT_EQ(::GetFileAttributesW((FDefault.Path() + L".damaged").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

}  // namespace
