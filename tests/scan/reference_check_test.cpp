#include "scan/reference_check.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scan/reference_cache.h"
#include "support/scratch.h"
#include "base/unique_handle.h"

using scan::CheckReference;
using scan::TPathAnswer;
using test_support::Narrow;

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
constexpr auto kMissing = TPathAnswer::paMissing;
constexpr auto kUnknown = TPathAnswer::paUnknown;

struct TRuleCase {
    const wchar_t* Text;
    bool Acceptable;
    std::vector<std::wstring> Calls;  // the services asked, in order
};

TEST(CheckReference, EachRuleDecidesInItsTurn) {
    const std::vector<TRuleCase> cases = {
        // fewer than three characters
        {L"", true, {}},
        {L"C:", true, {}},
        // only C to Z, lower case folded; A, B, digits, %, \ and quotes pass
        {L"A:\\setup.exe", true, {}},
        {L"b:\\x", true, {}},
        {L"%SystemRoot%\\x.dll", true, {}},
        {L"\\\\server\\share\\x", true, {}},
        {L"\"C:\\gone\\x.exe\"", true, {}},
        {L"1:\\x", true, {}},
        {L"[:\\x", true, {}},
        // ";", "," and a space anywhere
        {L"C:\\a;C:\\b", true, {}},
        {L"C:\\WINDOWS\\SYSTEM\\x.dll,0", true, {}},
        {L"C:\\Program Files\\x.exe", true, {}},
        // "X:\" required
        {L"C:x", true, {}},
        {L"C:/x", true, {}},
        {L"CC:\\x", true, {}},
        // a character no file name may hold: patterns, filters, no paths
        {L"C:\\windows\\*.ini", true, {}},
        {L"C:\\windows\\win?.ini", true, {}},
        {L"C:\\windows\\*", true, {}},
        {L"C:\\windows\\a|b.txt", true, {}},
        {L"C:\\windows\\<x>.txt", true, {}},
        {L"C:\\gone\\x.exe\"", true, {}},
        {L"C:\\gone\\a\tb.txt", true, {}},         // a tab
        {L"C:\\gone\\line\n", true, {}},           // a line break
        {L"C:\\gone\\file.txt:stream", true, {}},  // a colon past the drive
        {L"C:\\gone:x", true, {}},
        // only fixed drives; the root is asked as written
        {L"D:\\gone", true, {L"drive D:\\"}},
        {L"c:\\nowhere", false, {L"drive c:\\", L"folder c:\\nowhere\\", L"file c:\\nowhere"}},
        // with an extension: the folder part, then the file
        {L"C:\\gone\\file.txt", false, {L"drive C:\\", L"folder C:\\gone\\"}},
        {L"C:\\WINDOWS\\gone.txt",
         false,
         {L"drive C:\\", L"folder C:\\WINDOWS\\", L"file C:\\WINDOWS\\gone.txt"}},
        {L"C:\\WINDOWS\\win.ini",
         true,
         {L"drive C:\\", L"folder C:\\WINDOWS\\", L"file C:\\WINDOWS\\win.ini"}},
        {L"C:\\Some.dir", true, {L"drive C:\\", L"folder C:\\", L"file C:\\Some.dir"}},
        // no extension: a folder, with "\" appended once
        {L"C:\\", true, {L"drive C:\\", L"folder C:\\"}},
        {L"C:\\WINDOWS\\", true, {L"drive C:\\", L"folder C:\\WINDOWS\\"}},
        {L"C:\\dir.d\\sub",
         false,
         {L"drive C:\\", L"folder C:\\dir.d\\sub\\", L"file C:\\dir.d\\sub"}},
        // an existing file without an extension is no missing folder
        {L"C:\\WINDOWS\\hosts",
         true,
         {L"drive C:\\", L"folder C:\\WINDOWS\\hosts\\", L"file C:\\WINDOWS\\hosts"}},
        // a resource number after an existing module, as type libraries name them
        {L"C:\\WINDOWS\\lib.dll\\2",
         true,
         {L"drive C:\\", L"folder C:\\WINDOWS\\lib.dll\\2\\", L"file C:\\WINDOWS\\lib.dll\\2",
          L"folder C:\\WINDOWS\\lib.dll\\", L"file C:\\WINDOWS\\lib.dll"}},
        // ... but not after a folder, nor after a module that is not there
        {L"C:\\WINDOWS\\2",
         false,
         {L"drive C:\\", L"folder C:\\WINDOWS\\2\\", L"file C:\\WINDOWS\\2",
          L"folder C:\\WINDOWS\\"}},
        {L"C:\\WINDOWS\\gone.dll\\2",
         false,
         {L"drive C:\\", L"folder C:\\WINDOWS\\gone.dll\\2\\", L"file C:\\WINDOWS\\gone.dll\\2",
          L"folder C:\\WINDOWS\\gone.dll\\", L"file C:\\WINDOWS\\gone.dll"}},
        {L"C:\\2", false, {L"drive C:\\", L"folder C:\\2\\", L"file C:\\2"}},
        // a MuiCache name is its program's path
        {L"C:\\WINDOWS\\win.ini.FriendlyAppName",
         true,
         {L"drive C:\\", L"folder C:\\WINDOWS\\", L"file C:\\WINDOWS\\win.ini"}},
        {L"C:\\WINDOWS\\gone.exe.applicationcompany",
         false,
         {L"drive C:\\", L"folder C:\\WINDOWS\\", L"file C:\\WINDOWS\\gone.exe"}},
        {L"C:\\gone\\x.exe.FriendlyAppName", false, {L"drive C:\\", L"folder C:\\gone\\"}},
        {L".FriendlyAppName", true, {}},
        // a variable anywhere is not tested as written; one "%" is no variable
        {L"C:\\users\\%USERNAME%\\AppData", true, {}},
        {L"C:\\windows\\%ORVDLL%", true, {}},
        {L"C:\\a%%b%", true, {}},
        {L"C:\\100%", false, {L"drive C:\\", L"folder C:\\100%\\", L"file C:\\100%"}},
        {L"C:\\a%%b", false, {L"drive C:\\", L"folder C:\\a%%b\\", L"file C:\\a%%b"}},
        // "." and ".." resolved by the text before any folder or file test
        {L"C:\\missingdir\\..", true, {L"drive C:\\", L"folder C:\\"}},
        {L"C:\\..", true, {L"drive C:\\", L"folder C:\\"}},
        {L"C:\\gone\\..\\WINDOWS\\.\\win.ini",
         true,
         {L"drive C:\\", L"folder C:\\WINDOWS\\", L"file C:\\WINDOWS\\win.ini"}},
        {L"C:\\WINDOWS\\..\\gone\\x.txt", false, {L"drive C:\\", L"folder C:\\gone\\"}},
        {L"C:\\gone\\.", false, {L"drive C:\\", L"folder C:\\gone\\", L"file C:\\gone\\"}},
        {L"C:\\a...\\x..txt",  // no "." or ".." elements: as written
         false,
         {L"drive C:\\", L"folder C:\\a...\\"}},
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
        services.Files[L"C:\\WINDOWS\\lib.dll"] = kPresent;
        EXPECT_EQ(CheckReference(c.Text, services), c.Acceptable);
        EXPECT_EQ(services.Calls, c.Calls);
    }
}

TEST(CheckReference, OnlyNotThereIsMissing) {
    // A folder or file the system cannot look at (access denied, a sharing
    // violation, a name it refuses, a drive not ready) is never called
    // missing: only "not there" from every test makes a text invalid.
    struct TCase {
        const wchar_t* Text;
        const wchar_t* Folder;  // the folder the check enters
        TPathAnswer FolderAnswer;
        TPathAnswer FileAnswer;  // for the text itself
        bool Acceptable;
    };
    const std::vector<TCase> cases = {
        // with an extension
        {L"C:\\Locked\\x.exe", L"C:\\Locked\\", kUnknown, kMissing, true},
        {L"C:\\Open\\busy.sys", L"C:\\Open\\", kPresent, kUnknown, true},
        {L"C:\\Open\\gone.sys", L"C:\\Open\\", kPresent, kMissing, false},
        // without: the folder, then the attributes
        {L"C:\\Locked", L"C:\\Locked\\", kUnknown, kMissing, true},
        {L"C:\\Hidden", L"C:\\Hidden\\", kMissing, kUnknown, true},
        {L"C:\\noext", L"C:\\noext\\", kMissing, kPresent, true},
        {L"C:\\Gone", L"C:\\Gone\\", kMissing, kMissing, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        TScriptedServices services;
        services.Folders[c.Folder] = c.FolderAnswer;
        services.Files[c.Text] = c.FileAnswer;
        EXPECT_EQ(CheckReference(c.Text, services), c.Acceptable);
    }
}

// The reason a text fails: the path tested, its missing part, and what the
// list tells of it (for the data, and for a value's name).
TEST(CheckReference, ReasonNamesTheMissingPart) {
    using base::TMessage;
    using base::TMessageId;
    struct TCase {
        const wchar_t* Text;
        const wchar_t* Tested;
        const wchar_t* Missing;
        scan::TMissingPart Part;
        TMessage Data;
        std::optional<TMessage> Name;
    };
    constexpr auto kFolder = scan::TMissingPart::mpFolder;
    constexpr auto kFile = scan::TMissingPart::mpFile;
    const auto folder = [](TMessageId id, const wchar_t* path) { return TMessage(id, {path}); };
    const auto file = [](TMessageId id, const wchar_t* name, const wchar_t* in) {
        return TMessage(id, {name, in});
    };
    const std::vector<TCase> cases = {
        {L"C:\\OldApp\\app.exe", L"C:\\OldApp\\app.exe", L"C:\\OldApp\\", kFolder,
         folder(TMessageId::miMissingFolder, L"C:\\OldApp\\"),
         folder(TMessageId::miNameMissingFolder, L"C:\\OldApp\\")},
        {L"C:\\WINDOWS\\app.exe", L"C:\\WINDOWS\\app.exe", L"C:\\WINDOWS\\app.exe", kFile,
         file(TMessageId::miMissingFile, L"app.exe", L"C:\\WINDOWS\\"),
         file(TMessageId::miNameMissingFile, L"app.exe", L"C:\\WINDOWS\\")},
        {L"C:\\OldApp", L"C:\\OldApp", L"C:\\OldApp\\", kFolder,
         folder(TMessageId::miMissingFolder, L"C:\\OldApp\\"),
         folder(TMessageId::miNameMissingFolder, L"C:\\OldApp\\")},
        {L"C:\\WINDOWS\\gone.dll\\2", L"C:\\WINDOWS\\gone.dll\\2", L"C:\\WINDOWS\\gone.dll\\2\\",
         kFolder, folder(TMessageId::miMissingFolder, L"C:\\WINDOWS\\gone.dll\\2\\"), std::nullopt},
        {L"C:\\x\\..\\WINDOWS\\app.exe.FriendlyAppName", L"C:\\WINDOWS\\app.exe",
         L"C:\\WINDOWS\\app.exe", kFile,
         file(TMessageId::miMissingFile, L"app.exe", L"C:\\WINDOWS\\"), std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        TScriptedServices services;
        services.Folders[L"C:\\WINDOWS\\"] = kPresent;
        scan::TMissingReason reason;
        ASSERT_FALSE(CheckReference(c.Text, services, &reason));
        EXPECT_EQ(reason.Tested, c.Tested);
        EXPECT_EQ(reason.Missing, c.Missing);
        EXPECT_EQ(reason.Part, c.Part);
        EXPECT_EQ(scan::ReasonMessage(reason), c.Data);
        if (!c.Name) continue;
        reason.Text = scan::TFailedText::ftName;
        EXPECT_EQ(scan::ReasonMessage(reason), c.Name);
    }
    EXPECT_EQ(scan::ReasonMessage(scan::TMissingReason{}),
              std::nullopt);  // a row the scan did not make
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
    test_support::TScratchFolder folder(L"Check");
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
        {base + L"\\present.txt\\2", true},  // a resource of an existing file
        {base + L"\\plain\\2", false},
        {base + L"\\absent.txt\\2", false},
        {base + L"\\Пример\\файл.txt", true},  // exists under a non-ASCII name
        {base + L"\\Пример\\нет.txt", false},
        {L"c:\\OrvaneTest\\Check\\present.txt", true},
        {L"C:\\", true},
        {base + L"\\*.txt", true},  // patterns and no names at all
        {base + L"\\absent?.txt", true},
        {base + L"\\gone\\a|b.txt", true},
        {base + L"\\absent.txt:stream", true},
    };
    scan::TWin32ReferenceServices services;
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        EXPECT_EQ(CheckReference(c.Text, services), c.Acceptable);
    }
    // A name the system refuses is no answer about a file.
    EXPECT_EQ(services.ReadAttributes(base + L"\\absent*.txt"), TPathAnswer::paUnknown);
    EXPECT_EQ(services.EnterFolder(base + L"\\gone|x\\"), TPathAnswer::paUnknown);
    EXPECT_EQ(services.ReadAttributes(base + L"\\absent.txt"), TPathAnswer::paMissing);
    EXPECT_EQ(services.EnterFolder(base + L"\\present.txt\\"), TPathAnswer::paMissing);  // a file
    // A folder that was entered stays the current directory.
    ASSERT_TRUE(CheckReference(base + L"\\plain", services));
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::wstring(current), base + L"\\plain");
}

// The two system folders of 64-bit Windows, on Wine's drive. A path below
// %windir%\System32 is present when it is present below either folder.
class TSystemFolderFiles {
public:
    TSystemFolderFiles() {
        wchar_t windows[MAX_PATH];
        const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
        Windows = std::wstring(windows, length) + L"\\";
#ifdef _WIN64
        Native = Windows + L"System32\\";
#else
        BOOL wow64 = FALSE;
        ::IsWow64Process(::GetCurrentProcess(), &wow64);
        if (wow64) Native = Windows + L"Sysnative\\";
#endif
        Wow = Windows + L"SysWOW64\\";
        Clean();
    }
    ~TSystemFolderFiles() { Clean(); }

    // The names this process reaches the real System32 and SysWOW64 under;
    // Native is empty when there is no second folder.
    std::wstring Windows, Native, Wow;

    void CreateFolder(const std::wstring& path) const {
        EXPECT_TRUE(::CreateDirectoryW(path.c_str(), nullptr)) << Narrow(path);
    }
    void CreateFile(const std::wstring& path) const {
        base::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_TRUE(file) << Narrow(path);
    }

private:
    void Clean() const {
        ::SetCurrentDirectoryW(L"C:\\");
        for (const std::wstring& folder : {Native, Wow}) {
            if (folder.empty()) continue;
            test_support::RemoveTree(folder + L"OrvaneTest");
            test_support::RemoveTree(folder + L"OrvaneTestWow");
        }
    }
};

TEST(CheckReference, BothSystemFolders) {
    TSystemFolderFiles system;
    if (system.Native.empty()) GTEST_SKIP() << "one System32 folder only";
    system.CreateFolder(system.Native + L"OrvaneTest");
    system.CreateFile(system.Native + L"OrvaneTest\\in64.dll");
    system.CreateFolder(system.Wow + L"OrvaneTest");
    system.CreateFile(system.Wow + L"OrvaneTest\\in32.dll");
    system.CreateFolder(system.Wow + L"OrvaneTest\\wowdir");
    system.CreateFile(system.Wow + L"OrvaneTest\\wowdir\\x.dll");
    system.CreateFolder(system.Wow + L"OrvaneTestWow");
    system.CreateFile(system.Wow + L"OrvaneTestWow\\y.dll");
    const std::wstring in32 = system.Windows + L"System32\\OrvaneTest\\";
    std::wstring upper = system.Windows + L"System32\\OrvaneTestWow\\y.dll";
    ::CharUpperW(upper.data());
    struct TCase {
        std::wstring Text;
        bool Acceptable;
    };
    const std::vector<TCase> cases = {
        {in32 + L"in64.dll", true},       // in System32 only
        {in32 + L"in32.dll", true},       // in SysWOW64 only
        {in32 + L"neither.dll", false},   // in neither
        {in32 + L"wowdir", true},         // a folder in SysWOW64 only
        {in32 + L"wowdir\\x.dll", true},  // its folder in SysWOW64 only
        {in32 + L"wowdir\\absent.dll", false},
        {in32 + L"nodir\\absent.dll", false},
        {system.Windows + L"System32\\OrvaneTestWow\\y.dll", true},
        {system.Windows + L"System32\\OrvaneTestWow", true},
        {upper, true},  // any case
        // every other path as it is
        {system.Windows + L"SysWOW64\\OrvaneTest\\in64.dll", false},
        {system.Windows + L"OrvaneTest\\in32.dll", false},
#ifdef _WIN64
        // a 32-bit program's name for the real System32
        {system.Windows + L"Sysnative\\OrvaneTest\\in64.dll", true},
        {system.Windows + L"sysnative\\OrvaneTest", true},
        {system.Windows + L"Sysnative\\OrvaneTest\\in32.dll", false},
        {system.Windows + L"Sysnative\\OrvaneTest\\neither.dll", false},
#endif
    };
    // The system's answers, and the same remembered for a scan (asked twice:
    // the second round answers from what the first one remembered).
    scan::TWin32ReferenceServices services;
    scan::TReferenceCache cache(services);
    for (scan::IReferenceServices* answers : {static_cast<scan::IReferenceServices*>(&services),
                                              static_cast<scan::IReferenceServices*>(&cache),
                                              static_cast<scan::IReferenceServices*>(&cache)}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(Narrow(c.Text));
            EXPECT_EQ(CheckReference(c.Text, *answers), c.Acceptable);
        }
    }
}

}  // namespace
