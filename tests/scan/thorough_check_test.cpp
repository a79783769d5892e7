// The thorough check and the mends both checks share, against Wine's real
// C: drive and the process's real environment.
#include "scan/thorough_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scratch.h"

using scan::CheckReference;
using scan::CheckReferenceThorough;
using scan::TVariableScope;
using test_support::Narrow;
using test_support::TScopedVariable;

namespace {

constexpr auto kUser = TVariableScope::vsUser;
constexpr auto kMachine = TVariableScope::vsMachine;

std::wstring Variable(const wchar_t* name) {
    wchar_t value[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(value, length);
}

// Each "$" of a text stands for the scratch folder, each "~" for
// %SystemRoot%, each "^" for %USERNAME%.
std::wstring Expand(const std::wstring& text, const std::wstring& base) {
    std::wstring out;
    for (const wchar_t c : text) {
        if (c == L'$')
            out += base;
        else if (c == L'~')
            out += Variable(L"SystemRoot");
        else if (c == L'^')
            out += Variable(L"USERNAME");
        else
            out += c;
    }
    return out;
}

struct TCase {
    const wchar_t* Text;
    bool Standard;           // CheckReference's answer
    bool Thorough;           // CheckReferenceThorough's answer
    const wchar_t* Missing;  // the thorough check's missing part; "" when acceptable
    TVariableScope Scope = kUser;
};

class ThoroughCheck : public ::testing::Test {
protected:
    ThoroughCheck() {
        for (const wchar_t* sub : {L"App Dir", L"My Documents", L"Space Folder", L"plain",
                                   L"Node.js Projects", L"example.com backup"})
            FFolder.CreateFolder(sub);
        for (const wchar_t* sub :
             {L"App Dir\\app.exe", L"App Dir\\res.dll", L"My Documents\\report.docx",
              L"present.txt", L"tool.exe", L"Node.js Projects\\readme.txt",
              L"Node.js Projects\\run.exe", L"example.com backup\\index.html", L"a,1", L"semi;"})
            FFolder.CreateFile(sub);
    }

    void Run(const std::vector<TCase>& cases) {
        for (const TCase& c : cases) {
            const std::wstring text = Expand(c.Text, FFolder.Path());
            SCOPED_TRACE(Narrow(text));
            EXPECT_EQ(CheckReference(text, FServices), c.Standard) << "standard";
            scan::TMissingReason reason;
            EXPECT_EQ(CheckReferenceThorough(text, c.Scope, FServices, &reason), c.Thorough)
                << "thorough";
            EXPECT_EQ(reason.Missing, Expand(c.Missing, FFolder.Path()));
        }
    }

    test_support::TScratchFolder FFolder{L"Thorough"};
    scan::TWin32ReferenceServices FServices;
};

TEST_F(ThoroughCheck, EachStepPresentAndMissing) {
    Run({
        // "@": an indirect string names its module
        {L"@$\\App Dir\\res.dll,-100", true, true, L""},
        {L"@$\\App Dir\\gone.dll,-100", true, false, L"$\\App Dir\\gone.dll"},
        {L"@$\\tool.exe", true, true, L""},
        {L"@$\\Gone\\tool.exe,-5", true, false, L"$\\Gone\\"},
        {L"@%SystemRoot%\\system32\\shell32.dll,-21787", true, true, L""},
        {L"@%SystemRoot%\\system32\\orvgone.dll,-21787", true, false, L"~\\system32\\orvgone.dll"},
        // quoted: up to the closing quote, the rest unread
        {L"\"$\\App Dir\\app.exe\"", true, true, L""},
        {L"\"$\\App Dir\\app.exe\" \"%1\"", true, true, L""},
        {L"\"$\\App Dir\\gone.exe\" \"%1\"", true, false, L"$\\App Dir\\gone.exe"},
        {L"\"$\\App Dir\\app.exe\",0", true, true, L""},
        {L"\"$\\Gone Dir\\app.exe\",0", true, false, L"$\\Gone Dir\\"},
        {L"\"$\\Gone Dir\\app.exe", true, true, L""},  // no closing quote
        {L"\"$\\App Dir\\gone.exe\" /x,1;2", true, false, L"$\\App Dir\\gone.exe"},
        // a command line: the program, its arguments unread
        {L"$\\App Dir\\app.exe /background", true, true, L""},
        {L"$\\App Dir\\gone.exe /background", true, false, L"$\\App Dir\\gone.exe"},
        {L"$\\tool.exe -a \"x y\",z", true, true, L""},
        {L"$\\gone.exe -a \"x y\",z;w", true, false, L"$\\gone.exe"},
        {L"$\\App Dir\\APP.EXE \"%1\"", true, true, L""},
        {L"%SystemRoot%\\system32\\rundll32.exe "
         L"%SystemRoot%\\system32\\shell32.dll,Control_RunDLL",
         true, true, L""},
        {L"%SystemRoot%\\system32\\orvgone.exe %1", true, false, L"~\\system32\\orvgone.exe"},
        // documents and folders with spaces
        {L"$\\My Documents\\report.docx", true, true, L""},
        {L"$\\My Documents\\gone.docx", true, false, L"$\\My Documents\\gone.docx"},
        {L"$\\Space Folder", true, true, L""},
        {L"$\\Space Folder\\", true, true, L""},
        {L"$\\Gone Folder", true, false, L"$\\Gone Folder\\"},
        // icon and resource indexes
        {L"$\\App Dir\\app.exe,0", true, true, L""},
        {L"$\\App Dir\\gone.exe,0", true, false, L"$\\App Dir\\gone.exe"},
        {L"$\\tool.exe,-3", true, true, L""},
        {L"$\\gone.exe,2", true, false, L"$\\gone.exe"},
        // any other comma: untested
        {L"$\\gone,x.exe", true, true, L""},
        {L"$\\a,b\\gone.exe,0", true, true, L""},
        {L"$\\gone.exe,", true, true, L""},
        {L"$\\gone.exe,-", true, true, L""},
        // one path with a trailing ";"
        {L"$\\present.txt;", true, true, L""},
        {L"$\\absent.txt;", true, false, L"$\\absent.txt"},
        // lists: untested, their valid entries would go too
        {L"$\\absent.txt;$\\gone.txt", true, true, L""},
        {L"$\\absent.txt;;", true, true, L""},
        {L";$\\absent.txt", true, true, L""},
        // the whole text first: a file whose path reads as a command line, an
        // icon index or a list's end; "plain" is an empty folder
        {L"$\\Node.js Projects\\readme.txt", true, true, L""},
        {L"$\\plain\\Node.js Projects\\readme.txt", true, false, L"$\\plain\\Node.js Projects\\"},
        {L"$\\example.com backup\\index.html", true, true, L""},
        {L"$\\plain\\example.com backup\\index.html", true, false,
         L"$\\plain\\example.com backup\\"},
        {L"$\\a,1", true, true, L""},
        {L"$\\plain\\a,1", true, false, L"$\\plain\\a\\"},
        {L"$\\semi;", true, true, L""},
        {L"$\\plain\\semi;", true, false, L"$\\plain\\semi\\"},
        {L"@$\\a,1", true, true, L""},
        {L"@$\\plain\\a,1", true, false, L"$\\plain\\a\\"},
        {L"\"$\\plain\\a,1\"", true, true, L""},  // quoted: a comma is still untested
        // every program a command line may start with, the shortest first
        {L"$\\Node.js Projects\\run.exe /y", true, true, L""},
        {L"$\\plain\\Node.js Projects\\run.exe /y", true, false, L"$\\plain\\Node.js Projects\\"},
        {L"$\\gone.exe x,y.dll /z", true, false, L"$\\gone.exe"},
        {L"$\\gone.exe \"$\\tool.exe\" /z", true, false, L"$\\gone.exe"},
        // not full paths on a fixed drive, as before
        {L"\"A:\\gone.exe\" %1", true, true, L""},
        {L"\\\\server\\share\\gone.exe /x", true, true, L""},
        {L"gone.exe /x", true, true, L""},
        {L"\"$\\App Dir\\*.exe\"", true, true, L""},
    });
}

TEST_F(ThoroughCheck, VariablesByClass) {
    const TScopedVariable dir(L"ORVTESTDIR", FFolder.Path());
    Run({
        // machine variables everywhere
        {L"%SystemRoot%\\win.ini", true, true, L"", kMachine},
        {L"%windir%\\orvgone.ini", true, false, L"~\\orvgone.ini", kMachine},
        {L"%SYSTEMROOT%\\orvgone.ini", true, false, L"~\\orvgone.ini", kUser},
        // the user's variables in the user's own keys only
        {L"%ORVTESTDIR%\\present.txt", true, true, L"", kUser},
        {L"%ORVTESTDIR%\\absent.txt", true, false, L"$\\absent.txt", kUser},
        {L"%ORVTESTDIR%\\absent.txt", true, true, L"", kMachine},  // another account's
        {L"\"%ORVTESTDIR%\\absent.txt\" %1", true, true, L"", kMachine},
        // unknown, empty and unclosed: untested
        {L"%ORVNOSUCHVAR%\\absent.txt", true, true, L"", kUser},
        {L"%%\\absent.txt", true, true, L"", kUser},
        {L"%ORVTESTDIR\\absent.txt", true, true, L"", kUser},
        {L"$\\100%\\absent.txt", false, false, L"$\\100%\\", kUser},  // one "%": no variable
    });
}

TEST_F(ThoroughCheck, ScopeOfAKey) {
    const std::wstring sid = L"S-1-5-21-1-2-3-1001";
    struct TScopeCase {
        HKEY Root;
        std::wstring Path;
        TVariableScope Scope;
    };
    const std::vector<TScopeCase> cases = {
        {HKEY_CURRENT_USER, L"\\Software\\App", kUser},
        {HKEY_CURRENT_USER, L"\\", kUser},
        {HKEY_USERS, L"\\" + sid, kUser},
        {HKEY_USERS, L"\\" + sid + L"\\Software", kUser},
        {HKEY_USERS, L"\\s-1-5-21-1-2-3-1001_classes\\CLSID", kUser},  // any case
        {HKEY_USERS, sid + L"\\Software", kUser},
        {HKEY_USERS, L"\\.DEFAULT\\Software", kMachine},
        {HKEY_USERS, L"\\S-1-5-18\\Software", kMachine},
        {HKEY_USERS, L"\\S-1-5-21-1-2-3-10010\\Software", kMachine},
        {HKEY_USERS, L"\\S-1-5-21-1-2-3-1001_Other", kMachine},
        {HKEY_USERS, L"\\", kMachine},
        {HKEY_LOCAL_MACHINE, L"Software\\App", kMachine},
    };
    for (const TScopeCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Path));
        EXPECT_EQ(scan::VariableScopeOf(c.Root, c.Path, sid), c.Scope);
    }
    EXPECT_EQ(scan::VariableScopeOf(HKEY_USERS, L"\\S-1-5-18", L""), kMachine);
}

// The two Program Files folders of 64-bit Windows: a path that came from
// their variables is present below either.
TEST_F(ThoroughCheck, ProgramFilesTwins) {
    const std::wstring native = Variable(L"ProgramW6432"), wow = Variable(L"ProgramFiles(x86)");
    const std::wstring commonWow = Variable(L"CommonProgramFiles(x86)");
    if (native.empty() || wow.empty() || commonWow.empty())
        GTEST_SKIP() << "one Program Files folder only";
    const auto clean = [&] {
        ::SetCurrentDirectoryW(L"C:\\");
        for (const std::wstring& folder : {native, wow, commonWow})
            test_support::RemoveTree(folder + L"\\OrvaneTest");
    };
    clean();
    for (const std::wstring& folder : {native, wow, commonWow})
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\OrvaneTest").c_str(), nullptr));
    for (const std::wstring& file :
         {native + L"\\OrvaneTest\\only64.exe", wow + L"\\OrvaneTest\\only32.exe",
          commonWow + L"\\OrvaneTest\\common32.dll"}) {
        const HANDLE made = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        ::CloseHandle(made);
    }
    struct TTwinCase {
        std::wstring Text;
        bool Acceptable;
    };
    const std::vector<TTwinCase> cases = {
        {L"%ProgramFiles%\\OrvaneTest\\only64.exe", true},
        {L"%ProgramFiles%\\OrvaneTest\\only32.exe", true},  // in the other folder
        {L"\"%ProgramFiles%\\OrvaneTest\\only32.exe\" /x", true},
        {L"%ProgramFiles(x86)%\\OrvaneTest\\only64.exe", true},
        {L"%programw6432%\\OrvaneTest\\only32.exe", true},
        {L"%ProgramFiles%\\OrvaneTest\\neither.exe", false},
        {L"%ProgramFiles(x86)%\\OrvaneTest\\neither.exe", false},
        {L"%CommonProgramFiles%\\OrvaneTest\\common32.dll", true},
        {L"%CommonProgramW6432%\\OrvaneTest\\common32.dll,0", true},
        {L"%CommonProgramFiles%\\OrvaneTest\\neither.dll", false},
        // only a path that came from the variable
        {native + L"\\OrvaneTest\\only32.exe", false},
        {wow + L"\\OrvaneTest\\only64.exe", false},
    };
    for (const TTwinCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        EXPECT_EQ(CheckReferenceThorough(c.Text, kMachine, FServices), c.Acceptable);
    }
    clean();
}

// The three mends, in both checks.
TEST_F(ThoroughCheck, MendsInBothChecks) {
    const TScopedVariable present(L"ORVFILE", L"present.txt");
    const TScopedVariable gone(L"ORVGONE", L"absent.txt");
    Run({
        // MuiCache names stand for their program
        {L"$\\tool.exe.FriendlyAppName", true, true, L""},
        {L"$\\TOOL.EXE.applicationcompany", true, true, L""},
        {L"$\\gone.exe.FriendlyAppName", false, false, L"$\\gone.exe"},
        {L"$\\Gone\\tool.exe.ApplicationCompany", false, false, L"$\\Gone\\"},
        {L"$\\App Dir\\app.exe.FriendlyAppName", true, true, L""},
        {L"$\\App Dir\\gone.exe.ApplicationCompany", true, false, L"$\\App Dir\\gone.exe"},
        {L"$\\tool.exe.FriendlyAppNameX", false, false, L"$\\tool.exe.FriendlyAppNameX"},
        // a variable anywhere: untested as written, expanded by the thorough check
        {L"$\\%ORVFILE%", true, true, L""},
        {L"$\\%ORVGONE%", true, false, L"$\\absent.txt"},
        {L"$\\plain\\%ORVNOSUCHVAR%", true, true, L""},
        {L"C:\\users\\%USERNAME%", true, true, L""},
        {L"C:\\users\\%USERNAME%\\OrvaneGone\\x.txt", true, false, L"C:\\users\\^\\OrvaneGone\\"},
        // "." and ".." resolved by the text before the tests
        {L"C:\\missingdir\\..", true, true, L""},
        {L"$\\gonedir\\..", true, true, L""},
        {L"$\\gonedir\\..\\present.txt", true, true, L""},
        {L"$\\plain\\..\\absent.txt", false, false, L"$\\absent.txt"},
        {L"$\\gonedir\\..\\gone2\\x.txt", false, false, L"$\\gone2\\"},
        {L"$\\.\\present.txt", true, true, L""},
        {L"$\\plain\\.", true, true, L""},
        {L"$\\gonedir\\.", false, false, L"$\\gonedir\\"},
        {L"C:\\..\\..\\OrvaneTest\\Thorough\\present.txt", true, true, L""},
        {L"$\\Gone Dir\\..\\App Dir\\app.exe", true, true, L""},
        {L"$\\App Dir\\..\\Gone Dir\\app.exe", true, false, L"$\\Gone Dir\\"},
    });
}

// One text may start thousands of programs, or be longer than any path: the
// check asks about a bounded number of paths, none that no file can have,
// and a text it stopped trying is not called missing.
TEST_F(ThoroughCheck, BoundsOfOneText) {
    struct TCountingServices final : scan::IReferenceServices {
        size_t Questions = 0;
        scan::TWin32ReferenceServices System;
        UINT DriveType(const std::wstring& root) override { return System.DriveType(root); }
        scan::TPathAnswer EnterFolder(const std::wstring& folder) override {
            ++Questions;
            return System.EnterFolder(folder);
        }
        scan::TPathAnswer ReadAttributes(const std::wstring& path) override {
            ++Questions;
            return System.ReadAttributes(path);
        }
    };
    const std::wstring gone = FFolder.PathOf(L"gone.exe");
    const auto programs = [&](size_t count) {  // "gone.exe x.exe x.exe ... /y"
        std::wstring text = gone;
        for (size_t i = 1; i < count; ++i) text += L" x.exe";
        return text + L" /y";
    };
    std::wstring spaces = L"C:\\";
    for (int i = 0; i < 20000; ++i) spaces += L"a ";
    struct TBoundCase {
        const char* What;
        std::wstring Text;
        bool Acceptable;
        size_t MostQuestions;
    };
    const size_t everyPath = 2 * (scan::kMaxPrograms + 1);  // a folder and a file each
    const std::vector<TBoundCase> cases = {
        {"as many programs as are tried", programs(scan::kMaxPrograms), false, everyPath},
        {"one more than are tried", programs(scan::kMaxPrograms + 1), true, everyPath},
        {"a thousand programs", programs(1000), true, everyPath},
        {"arguments longer than any path", gone + L" " + std::wstring(40000, L'a'), false, 2},
        {"arguments longer than any name", gone + L" " + std::wstring(300, L'a'), false, 2},
        {"C:\\ and 20,000 spaces", spaces, true, 0},
    };
    for (const TBoundCase& c : cases) {
        SCOPED_TRACE(c.What);
        TCountingServices services;
        scan::TMissingReason reason;
        EXPECT_EQ(CheckReferenceThorough(c.Text, kMachine, services, &reason), c.Acceptable);
        EXPECT_LE(services.Questions, c.MostQuestions);
        EXPECT_EQ(reason.Missing, c.Acceptable ? L"" : gone);
    }
}

}  // namespace
