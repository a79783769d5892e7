#include "scan/last_modified.h"
#include "scan/registry_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "registry_scan_fixture.h"

using scan_test_support::kHkcuScratch;
using scan_test_support::kScratchTail;
using scan_test_support::ScanTest;
using test_support::Analyzing;
using test_support::Narrow;

namespace {

using test_support::CaptionOf;

// A value outside the scratch tree, removed again when the test ends.
class TRootValue {
public:
    TRootValue(HKEY root, const wchar_t* key, const std::wstring& name, const std::wstring& data)
        : FRoot(root), FKey(key), FName(name) {
        EXPECT_EQ(::RegSetKeyValueW(FRoot, FKey, FName.c_str(), REG_SZ, data.c_str(),
                                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    ~TRootValue() { ::RegDeleteKeyValueW(FRoot, FKey, FName.c_str()); }
    TRootValue(const TRootValue&) = delete;
    TRootValue& operator=(const TRootValue&) = delete;

private:
    HKEY FRoot;
    const wchar_t* FKey;
    std::wstring FName;
};

// HKEY_LOCAL_MACHINE\Software\OrvaneTest\Scan, removed before and after.
class TMachineScratch {
public:
    TMachineScratch() { Remove(); }
    ~TMachineScratch() { Remove(); }
    TMachineScratch(const TMachineScratch&) = delete;
    TMachineScratch& operator=(const TMachineScratch&) = delete;

    void SetString(const std::wstring& sub, const std::wstring& name,
                   const std::wstring& data) const {
        const std::wstring path = std::wstring(kPath) + L"\\" + sub;
        EXPECT_EQ(
            ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, path.c_str(), name.c_str(), REG_SZ, data.c_str(),
                              static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
    }

private:
    static constexpr const wchar_t* kPath = L"Software\\OrvaneTest\\Scan";
    static void Remove() {
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPath);
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPath);
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\OrvaneTest");  // only when empty
    }
};

struct TValueCase {
    std::wstring Key;  // below the scratch key
    std::wstring Name;
    std::wstring Data;
    DWORD Type;
    bool Reported;
};

TEST_F(ScanTest, FindsStaleValuesBelowEveryRoot) {
    FFolder.CreateFile(L"present.txt");
    FFolder.CreateFolder(L"dir");
    FFolder.CreateFolder(L"%SystemRoot%");
    FFolder.CreateFolder(L"Пример");
    FFolder.CreateFile(L"Пример\\файл.txt");
    const std::wstring b = FBase + L"\\";
    const std::wstring S = L"OvStale";
    std::wstring deep = L"OvDeep";
    for (int level = 0; level < 60; ++level) deep += L"\\L" + std::to_wstring(level);
    const std::vector<TValueCase> cases = {
        {S, L"File", b + L"gone\\x.txt", REG_SZ, true},   // its folder is missing
        {S, L"Absent", b + L"absent.txt", REG_SZ, true},  // the folder is there, the file not
        {S, L"Folder", b + L"nofolder", REG_SZ, true},    // a missing folder
        {S, L"FolderSlash", b + L"nofolder\\", REG_SZ, true},
        {S, L"Present", b + L"present.txt", REG_SZ, false},
        {S, L"Dir", b + L"dir", REG_SZ, false},
        {S, L"", b + L"gone.txt", REG_SZ, true},  // the default value: an empty name
        {S, b + L"gonename.txt", b + L"namedata\\unasked.txt", REG_SZ, true},  // the name fails
        {S, b + L"present.txt", b + L"gone2.txt", REG_SZ, true},  // the name passes, the data fails
        {S, L"Spaced", b + L"gone dir\\x.txt", REG_SZ, false},
        {S, L"Icon", b + L"gone\\x.dll,0", REG_SZ, false},
        {S, L"Quoted", L"\"" + b + L"gone\\x.exe\"", REG_SZ, false},
        {S, L"Short", L"C:", REG_SZ, false},
        {S, L"Empty", L"", REG_SZ, false},
        {S, L"Lower", L"c:\\orvanetest\\scan\\gone\\lower.txt", REG_SZ, true},
        {S, L"ExpandPercent", L"%SystemRoot%\\gone.dll", REG_EXPAND_SZ, false},
        {S, L"ExpandStored", b + L"%SystemRoot%", REG_EXPAND_SZ, false},      // exists as stored
        {S, L"ExpandGone", b + L"%NoSuchVar%\\x.txt", REG_EXPAND_SZ, false},  // a variable
        {S, L"Multi", b + L"gone\\m.txt", REG_MULTI_SZ, false},
        {S, L"Unicode", b + L"Пример\\файл.txt", REG_SZ, false},
        {S, L"Имя", b + L"Пример\\нет.txt", REG_SZ, true},
        {S, L"UnicodeFolder", b + L"Отсутствует", REG_SZ, true},
        {S, L"LongData", b + L"gone\\" + std::wstring(3000, L'x') + L".txt", REG_SZ, true},
        {S + L"\\OvDeeper", L"Deep", b + L"gone\\deep.txt", REG_SZ, true},
        {deep, L"Bottom", b + L"gone\\bottom.txt", REG_SZ, true},  // 61 levels down
        {std::wstring(255, L'k'), L"LongKey", b + L"gone\\k.txt", REG_SZ,
         true},  // the longest name
        {L"OvClean", L"A", b + L"present.txt", REG_SZ, false},
        {L"OvClean", L"B", b + L"dir\\", REG_SZ, false},
        {L"OvClean", L"", L"hello", REG_SZ, false},
        {L"OvSiblings\\OvA", L"S", b + L"gone\\a.txt", REG_SZ, true},
        {L"OvSiblings\\OvB", L"S", b + L"gone\\b.txt", REG_SZ, true},
        {L"OvSiblings\\OvC", L"S", b + L"gone\\c.txt", REG_SZ, true},
    };
    std::vector<std::string> expected;
    for (const TValueCase& c : cases) {
        if (c.Type == REG_MULTI_SZ) {
            const std::wstring multi = c.Data + L'\0';
            FScratch.SetRaw(c.Key, c.Name, c.Type, multi.c_str(),
                            static_cast<DWORD>((multi.size() + 1) * sizeof(wchar_t)));
        } else {
            FScratch.SetString(c.Key, c.Name, c.Data, c.Type);
        }
        if (c.Reported)
            expected.push_back(Narrow(L"\\" + c.Key + L" | " + c.Name + L" | " + c.Data));
    }
    // Data with no NUL and an odd byte count: the half character is not text.
    std::string noNul(reinterpret_cast<const char*>((b + L"gone\\nonul.txt").c_str()),
                      (b + L"gone\\nonul.txt").size() * sizeof(wchar_t));
    noNul += 'x';
    FScratch.SetRaw(S, L"NoNul", REG_SZ, noNul.data(), static_cast<DWORD>(noNul.size()));
    expected.push_back(Narrow(L"\\" + S + L" | NoNul | " + b + L"gone\\nonul.txt"));
    std::sort(expected.begin(), expected.end());
    const std::wstring gone = b + L"gone\\never.txt";
    const DWORD number = 1;
    FScratch.SetRaw(S, L"Number", REG_DWORD, &number, sizeof number);
    FScratch.SetRaw(S, L"Bytes", REG_BINARY, gone.c_str(), static_cast<DWORD>(gone.size() * 2));
    FScratch.SetRaw(L"OvNoStrings", L"Bytes", REG_BINARY, gone.c_str(),
                    static_cast<DWORD>(gone.size() * 2));
    FScratch.SetRaw(L"OvNoStrings", L"Number", REG_DWORD, &number, sizeof number);
    // Values of the start keys themselves are never examined; the root of
    // HKEY_CURRENT_USER is examined again as a key below HKEY_USERS.
    const TRootValue hkcuRoot(HKEY_CURRENT_USER, nullptr, L"OvRootValue", b + L"gone\\root.txt");
    const TRootValue hklmSoftware(HKEY_LOCAL_MACHINE, L"Software", L"OvSoftwareValue",
                                  b + L"gone\\sw.txt");
    // The third root, in its own key form; none of the user's keys show there.
    const TMachineScratch machine;
    machine.SetString(L"OvMachine", L"File", b + L"gone\\machine.txt");
    machine.SetString(L"OvMachine", L"Present", b + L"present.txt");
    const std::vector<std::string> machineRows = {
        Narrow(L"\\OvMachine | File | " + b + L"gone\\machine.txt")};
    const std::wstring machinePrefix = L"HKEY_LOCAL_MACHINE: Software\\OrvaneTest\\Scan";

    FWindow.RecordStatus = true;
    FScan.Start();

    EXPECT_EQ(RowsUnder(kHkcuScratch), expected);
    const std::wstring users = UsersPrefix();
    EXPECT_EQ(users.rfind(L"HKEY_USERS: \\S-1-5-21-", 0), 0u) << Narrow(users);
    EXPECT_EQ(RowsUnder(users), expected);  // the same keys once more under HKEY_USERS
    EXPECT_EQ(RowsUnder(machinePrefix), machineRows);
    EXPECT_EQ(RowsUnder(L"HKEY_LOCAL_MACHINE: Software\\OrvaneTest\\").size(), machineRows.size());
    const std::wstring hkuRoot = users.substr(0, users.size() - kScratchTail.size());
    int rootFindings = 0;
    for (const auto& f : FWindow.Findings) {
        EXPECT_NE(f.Name, L"OvSoftwareValue") << Narrow(CaptionOf(f));
        if (f.Name != L"OvRootValue") continue;
        ++rootFindings;
        EXPECT_EQ(Narrow(CaptionOf(f)), Narrow(hkuRoot));
    }
    EXPECT_EQ(rootFindings, 1);

    // Every key text of a root keeps its one form, siblings after a return included.
    for (const auto& f : FWindow.Findings) {
        const bool user = CaptionOf(f).rfind(L"HKEY_CURRENT_USER: \\", 0) == 0 ||
                          CaptionOf(f).rfind(L"HKEY_USERS: \\", 0) == 0;
        EXPECT_TRUE(user || CaptionOf(f).rfind(L"HKEY_LOCAL_MACHINE: Software\\", 0) == 0)
            << Narrow(CaptionOf(f));
        EXPECT_EQ(CaptionOf(f).find(L"\\\\"), std::wstring::npos) << Narrow(CaptionOf(f));
    }

    // The data of a value whose name failed is never looked at.
    for (const auto& asked : FServices.Asked)
        EXPECT_EQ(asked.find(L"namedata"), std::wstring::npos) << Narrow(asked);

    // Each finding carries its key's last-write time.
    const scan::TDateSeparators separators = scan::UserDateSeparators();
    for (const auto& f : FWindow.Findings) {
        if (CaptionOf(f).compare(0, kHkcuScratch.size(), kHkcuScratch) != 0) continue;
        SCOPED_TRACE(Narrow(CaptionOf(f)));
        const std::wstring path =
            CaptionOf(f).substr(std::wstring(L"HKEY_CURRENT_USER: \\").size());
        base::UniqueHkey key;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()),
                  ERROR_SUCCESS);
        FILETIME written{};
        ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, &written);
        EXPECT_EQ(::CompareFileTime(&f.Modified, &written), 0)
            << Narrow(scan::FormatLastModified(f.Modified, separators)) << " against "
            << Narrow(scan::FormatLastModified(written, separators));
    }

    // A key's values come before the keys below it.
    auto indexOf = [&](const std::wstring& key) {
        for (size_t i = 0; i < FWindow.Findings.size(); ++i)
            if (CaptionOf(FWindow.Findings[i]) == key) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_LT(indexOf(kHkcuScratch + L"\\OvStale"), indexOf(kHkcuScratch + L"\\OvStale\\OvDeeper"));

    // One pump per examined string value, each after its status text. The
    // user's keys are walked once, under HKEY_CURRENT_USER; under
    // HKEY_USERS\<SID> their rows are listed again, with one status text.
    int stringValues = 0;
    for (const TValueCase& c : cases) stringValues += c.Key == S && c.Type != REG_MULTI_SZ;
    ++stringValues;  // NoNul
    EXPECT_EQ(StatusCount(Analyzing(L"OvStale")), stringValues);
    EXPECT_EQ(StatusCount(Analyzing(L"OvClean")), 3);
    EXPECT_EQ(StatusCount(Analyzing(L"OvNoStrings")), 0);
    EXPECT_EQ(StatusCount(Analyzing(L"OvSiblings")), 0);
    const std::wstring sid = hkuRoot.substr(std::wstring(L"HKEY_USERS: \\").size());
    // Its own string values first (OvRootValue among them), as a walked
    // key's, then once for the rows listed again.
    int rootStrings = 0;
    wchar_t valueName[16384];
    DWORD type = 0;
    for (DWORD i = 0;; ++i) {
        DWORD length = 16384;
        if (::RegEnumValueW(HKEY_CURRENT_USER, i, valueName, &length, nullptr, &type, nullptr,
                            nullptr) != ERROR_SUCCESS)
            break;
        rootStrings += type == REG_SZ || type == REG_EXPAND_SZ;
    }
    // (A key under HKEY_LOCAL_MACHINE may have the same name: the first
    // stretch of such texts is the one under HKEY_USERS.)
    const auto& history = FWindow.StatusHistory;
    const auto first = std::find(history.begin(), history.end(), Analyzing(sid));
    ASSERT_NE(first, history.end());
    const auto stretch =
        std::find_if(first, history.end(), [&](const base::TMessage& s) { return s != *first; });
    EXPECT_EQ(stretch - first, rootStrings + 1) << Narrow(sid);
    const auto analyzing = std::count_if(
        FWindow.StatusHistory.begin(), FWindow.StatusHistory.end(),
        [](const base::TMessage& s) { return s.Id == base::TMessageId::miScanAnalyzing; });
    EXPECT_EQ(FWindow.Pumps, analyzing);
    EXPECT_EQ(FWindow.StatusHistory.back(), FWindow.Status);

    ExpectSummary();
    EXPECT_TRUE(FWindow.Messages.empty());
    EXPECT_EQ(FWindow.ListClears, 1);

    // With an event run at every pump each value is read again: the same
    // findings, and a fresh list rather than a longer one.
    const auto firstFindings = FWindow.Findings.size();
    FWindow.OnPump = [] {};
    FScan.Start();
    EXPECT_EQ(RowsUnder(kHkcuScratch), expected);
    EXPECT_EQ(RowsUnder(users), expected);
    EXPECT_EQ(RowsUnder(machinePrefix), machineRows);
    EXPECT_EQ(FWindow.Findings.size(), firstFindings);
    EXPECT_EQ(FWindow.ListClears, 2);
}

}  // namespace
