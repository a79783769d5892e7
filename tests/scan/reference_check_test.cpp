#include "scan/reference_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/scratch.h"

using scan::CheckReference;
using scan::TPathAnswer;
using testing_support::Narrow;

namespace {

// Services scripted by table: drive types per root, answers per path. What
// is not in a table is fixed (drives), missing (folders, files).
class TScriptedServices : public scan::IReferenceServices {
public:
    std::map<std::wstring, UINT> Drives;
    std::map<std::wstring, TPathAnswer> Folders;
    std::map<std::wstring, TPathAnswer> Files;
    std::vector<std::wstring> Calls;

    UINT DriveType(const std::wstring& root) override {
        Calls.push_back(L"drive " + root);
        const auto it = Drives.find(root);
        return it == Drives.end() ? DRIVE_FIXED : it->second;
    }
    TPathAnswer EnterFolder(const std::wstring& folder) override {
        Calls.push_back(L"folder " + folder);
        const auto it = Folders.find(folder);
        return it == Folders.end() ? TPathAnswer::paMissing : it->second;
    }
    TPathAnswer ReadAttributes(const std::wstring& path) override {
        Calls.push_back(L"file " + path);
        const auto it = Files.find(path);
        return it == Files.end() ? TPathAnswer::paMissing : it->second;
    }
};

constexpr auto kPresent = TPathAnswer::paPresent;
constexpr auto kUnknown = TPathAnswer::paUnknown;

struct TRuleCase {
    const wchar_t* Text;
    bool Acceptable;
    std::vector<std::wstring> Calls;  // the services asked, in order
};

TEST(CheckReference, EachRuleDecidesInItsTurn) {
    const std::vector<TRuleCase> cases = {
        // 1. fewer than three characters
        {L"", true, {}},
        {L"C:", true, {}},
        // 2. only C to Z, lower case folded; A, B, digits, %, \ and quotes pass
        {L"A:\\setup.exe", true, {}},
        {L"b:\\x", true, {}},
        {L"%SystemRoot%\\x.dll", true, {}},
        {L"\\\\server\\share\\x", true, {}},
        {L"\"C:\\gone\\x.exe\"", true, {}},
        {L"1:\\x", true, {}},
        {L"[:\\x", true, {}},
        // 3. ";", "," and a space anywhere
        {L"C:\\a;C:\\b", true, {}},
        {L"C:\\WINDOWS\\SYSTEM\\x.dll,0", true, {}},
        {L"C:\\Program Files\\x.exe", true, {}},
        // 4. "X:\" required
        {L"C:x", true, {}},
        {L"C:/x", true, {}},
        {L"CC:\\x", true, {}},
        // 5. only fixed drives; the root is asked as written
        {L"D:\\gone", true, {L"drive D:\\"}},
        {L"c:\\nowhere", false, {L"drive c:\\", L"folder c:\\nowhere\\", L"file c:\\nowhere"}},
        // 6. with an extension: the folder part, then the file
        {L"C:\\gone\\file.txt", false, {L"drive C:\\", L"folder C:\\gone\\"}},
        {L"C:\\WINDOWS\\gone.txt", false,
         {L"drive C:\\", L"folder C:\\WINDOWS\\", L"file C:\\WINDOWS\\gone.txt"}},
        {L"C:\\WINDOWS\\win.ini", true,
         {L"drive C:\\", L"folder C:\\WINDOWS\\", L"file C:\\WINDOWS\\win.ini"}},
        {L"C:\\Some.dir", true, {L"drive C:\\", L"folder C:\\", L"file C:\\Some.dir"}},
        // 7. no extension: a folder, with "\" appended once
        {L"C:\\", true, {L"drive C:\\", L"folder C:\\"}},
        {L"C:\\WINDOWS\\", true, {L"drive C:\\", L"folder C:\\WINDOWS\\"}},
        {L"C:\\dir.d\\sub", false,
         {L"drive C:\\", L"folder C:\\dir.d\\sub\\", L"file C:\\dir.d\\sub"}},
        // an existing file without an extension is no missing folder
        {L"C:\\WINDOWS\\hosts", true,
         {L"drive C:\\", L"folder C:\\WINDOWS\\hosts\\", L"file C:\\WINDOWS\\hosts"}},
    };
    for (const TRuleCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        TScriptedServices services;
        services.Drives[L"D:\\"] = DRIVE_REMOVABLE;
        services.Folders[L"C:\\"] = kPresent;
        services.Folders[L"C:\\WINDOWS\\"] = kPresent;
        services.Files[L"C:\\WINDOWS\\win.ini"] = kPresent;
        services.Files[L"C:\\Some.dir"] = kPresent;
        services.Files[L"C:\\WINDOWS\\hosts"] = kPresent;
        EXPECT_EQ(CheckReference(c.Text, services), c.Acceptable);
        EXPECT_EQ(services.Calls, c.Calls);
    }
}

TEST(CheckReference, OnlyNotThereIsMissing) {
    // A folder or file the system cannot look at (access denied, a name too
    // long, a drive not ready) is never called missing.
    TScriptedServices services;
    services.Folders[L"C:\\Locked\\"] = kUnknown;
    EXPECT_TRUE(CheckReference(L"C:\\Locked\\x.exe", services));
    EXPECT_TRUE(CheckReference(L"C:\\Locked", services));
    services.Folders[L"C:\\Open\\"] = kPresent;
    services.Files[L"C:\\Open\\busy.sys"] = kUnknown;
    EXPECT_TRUE(CheckReference(L"C:\\Open\\busy.sys", services));
}

TEST(CheckReference, PathSplitting) {
    EXPECT_EQ(scan::ExtractFileExt(L"C:\\a.b\\c"), L"");
    EXPECT_EQ(scan::ExtractFileExt(L"C:\\a\\c.txt"), L".txt");
    EXPECT_EQ(scan::ExtractFileExt(L"C:\\a\\c."), L".");
    EXPECT_EQ(scan::ExtractFileExt(L"C:.x"), L".x");
    EXPECT_EQ(scan::ExtractFilePath(L"C:\\a\\c.txt"), L"C:\\a\\");
    EXPECT_EQ(scan::ExtractFilePath(L"C:x.txt"), L"C:");
    EXPECT_EQ(scan::ExtractFilePath(L"x.txt"), L"");
}

// The same rules against Wine's real C: drive.
TEST(CheckReference, RealDrive) {
    testing_support::TScratchFolder folder(L"Check");
    folder.CreateFolder(L"dir.d");
    folder.CreateFolder(L"plain");
    folder.CreateFolder(L"Some.dir");
    folder.CreateFile(L"present.txt");
    folder.CreateFile(L"noext");
    folder.CreateFolder(L"Пример");
    folder.CreateFile(L"Пример\\файл.txt");
    const std::wstring base = folder.Path();
    struct TCase {
        std::wstring Text;
        bool Acceptable;
    };
    const std::vector<TCase> cases = {
        {base, true},
        {base + L"\\", true},
        {base + L"\\present.txt", true},
        {base + L"\\absent.txt", false},
        {base + L"\\gone\\file.txt", false},
        {base + L"\\dir.d", true},
        {base + L"\\dir.d\\sub", false},
        {base + L"\\Some.dir", true},
        {base + L"\\noext", true},
        {base + L"\\present.txt\\x.dll", false},
        {base + L"\\Пример\\файл.txt", true},  // exists under a non-ASCII name
        {base + L"\\Пример\\нет.txt", false},
        {L"c:\\OrvaneTest\\Check\\present.txt", true},
        {L"C:\\", true},
    };
    scan::TWin32ReferenceServices services;
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        EXPECT_EQ(CheckReference(c.Text, services), c.Acceptable);
    }
    // A folder that was entered stays the current directory.
    ASSERT_TRUE(CheckReference(base + L"\\plain", services));
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::wstring(current), base + L"\\plain");
}

}  // namespace
