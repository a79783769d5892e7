#include "scan/registry_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scratch.h"
#include "base/app_error.h"

using scan::TMessageKind;
using test_support::Narrow;
using test_support::TRecordingWindow;
using test_support::TScratchFolder;
using test_support::TScratchKey;

namespace {

const std::wstring kHkcuScratch = L"HKEY_CURRENT_USER: \\Software\\OrvaneTest\\Scan";
const std::wstring kScratchTail = L"\\Software\\OrvaneTest\\Scan";

// The system's answers, with every path the scan asked about kept.
class TRecordingServices final : public scan::IReferenceServices {
public:
    std::vector<std::wstring> Asked;

    UINT DriveType(const std::wstring& root) override { return FSystem.DriveType(root); }
    scan::TPathAnswer EnterFolder(const std::wstring& folder) override {
        Asked.push_back(folder);
        return FSystem.EnterFolder(folder);
    }
    scan::TPathAnswer ReadAttributes(const std::wstring& path) override {
        Asked.push_back(path);
        return FSystem.ReadAttributes(path);
    }

private:
    scan::TWin32ReferenceServices FSystem;
};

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

// A recording window whose pump can also report that no event ran, as when
// another program, not one of our handlers, changes the registry meanwhile.
class TPumpWindow final : public TRecordingWindow {
public:
    bool EventsRun = true;
    bool ProcessMessages() override { return TRecordingWindow::ProcessMessages() && EventsRun; }
};

class ScanTest : public ::testing::Test {
protected:
    TScratchKey FScratch{L"Scan"};
    TScratchFolder FFolder{L"Scan"};
    std::wstring FBase = FFolder.Path();  // C:\OrvaneTest\Scan
    scan::TRegistryCursor FCursor;
    TPumpWindow FWindow;
    TRecordingServices FServices;
    scan::TRegistryScan FScan{FCursor, FWindow, FServices};

    // "<key below the scratch key> | name | data" for the findings under the
    // scratch key reached through `prefix`, sorted.
    std::vector<std::string> RowsUnder(const std::wstring& prefix) const {
        std::vector<std::string> rows;
        for (const auto& f : FWindow.Findings)
            if (f.Key.compare(0, prefix.size(), prefix) == 0)
                rows.push_back(
                    Narrow(f.Key.substr(prefix.size()) + L" | " + f.Name + L" | " + f.Data));
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // HKEY_CURRENT_USER as Wine keeps it under HKEY_USERS, from the findings.
    std::wstring UsersPrefix() const {
        const std::wstring users = L"HKEY_USERS: \\";
        for (const auto& f : FWindow.Findings) {
            const size_t tail = f.Key.find(kScratchTail + L"\\");
            if (f.Key.compare(0, users.size(), users) == 0 && tail != std::wstring::npos)
                return f.Key.substr(0, tail) + kScratchTail;
        }
        return L"(none under HKEY_USERS)";
    }

    int StatusCount(const std::wstring& text) const {
        return static_cast<int>(
            std::count(FWindow.StatusHistory.begin(), FWindow.StatusHistory.end(), text));
    }

    void ExpectButtons(bool start, bool stop, bool remove) const {
        EXPECT_EQ(FWindow.StartEnabled, start);
        EXPECT_EQ(FWindow.StopEnabled, stop);
        EXPECT_EQ(FWindow.RemoveEnabled, remove);
    }

    void ExpectSummary() const {
        EXPECT_EQ(Narrow(FWindow.Status),
                  "Number of invalid references: " + std::to_string(FWindow.Findings.size()));
        EXPECT_EQ(FScan.FoundCount(), static_cast<int>(FWindow.Findings.size()));
        EXPECT_EQ(FWindow.Scrolls, static_cast<int>(FWindow.Findings.size()));
    }

    // Runs Start and hands back the message of the error that ended it.
    std::string StartExpectingError() {
        try {
            FScan.Start();
        } catch (const base::EAppError& error) {
            return Narrow(error.Message());
        }
        return "(no error)";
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
        {S, L"ExpandStored", b + L"%SystemRoot%", REG_EXPAND_SZ, false},  // exists as stored
        {S, L"ExpandGone", b + L"%NoSuchVar%\\x.txt", REG_EXPAND_SZ, true},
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
        EXPECT_NE(f.Name, L"OvSoftwareValue") << Narrow(f.Key);
        if (f.Name != L"OvRootValue") continue;
        ++rootFindings;
        EXPECT_EQ(Narrow(f.Key), Narrow(hkuRoot));
    }
    EXPECT_EQ(rootFindings, 1);

    // Every key text of a root keeps its one form, siblings after a return included.
    for (const auto& f : FWindow.Findings) {
        const bool user =
            f.Key.rfind(L"HKEY_CURRENT_USER: \\", 0) == 0 || f.Key.rfind(L"HKEY_USERS: \\", 0) == 0;
        EXPECT_TRUE(user || f.Key.rfind(L"HKEY_LOCAL_MACHINE: Software\\", 0) == 0)
            << Narrow(f.Key);
        EXPECT_EQ(f.Key.find(L"\\\\"), std::wstring::npos) << Narrow(f.Key);
    }

    // The data of a value whose name failed is never looked at.
    for (const auto& asked : FServices.Asked)
        EXPECT_EQ(asked.find(L"namedata"), std::wstring::npos) << Narrow(asked);

    // Each finding carries its key's last-write time.
    const scan::TDateSeparators separators = scan::UserDateSeparators();
    for (const auto& f : FWindow.Findings) {
        if (f.Key.compare(0, kHkcuScratch.size(), kHkcuScratch) != 0) continue;
        SCOPED_TRACE(Narrow(f.Key));
        const std::wstring path = f.Key.substr(std::wstring(L"HKEY_CURRENT_USER: \\").size());
        base::UniqueHkey key;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()),
                  ERROR_SUCCESS);
        FILETIME written{};
        ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, &written);
        EXPECT_EQ(Narrow(f.Modified), Narrow(scan::FormatLastModified(written, separators)));
    }

    // A key's values come before the keys below it.
    auto indexOf = [&](const std::wstring& key) {
        for (size_t i = 0; i < FWindow.Findings.size(); ++i)
            if (FWindow.Findings[i].Key == key) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_LT(indexOf(kHkcuScratch + L"\\OvStale"), indexOf(kHkcuScratch + L"\\OvStale\\OvDeeper"));

    // One pump per examined string value, each after its status text.
    int stringValues = 0;
    for (const TValueCase& c : cases) stringValues += c.Key == S && c.Type != REG_MULTI_SZ;
    ++stringValues;  // NoNul
    EXPECT_EQ(StatusCount(L"Analyzing: OvStale"), 2 * stringValues);
    EXPECT_EQ(StatusCount(L"Analyzing: OvClean"), 2 * 3);
    EXPECT_EQ(StatusCount(L"Analyzing: OvNoStrings"), 0);
    EXPECT_EQ(StatusCount(L"Analyzing: OvSiblings"), 0);
    const auto analyzing =
        std::count_if(FWindow.StatusHistory.begin(), FWindow.StatusHistory.end(),
                      [](const std::wstring& s) { return s.rfind(L"Analyzing: ", 0) == 0; });
    EXPECT_EQ(FWindow.Pumps, analyzing);
    EXPECT_EQ(Narrow(FWindow.StatusHistory.back()), Narrow(FWindow.Status));

    ExpectSummary();
    EXPECT_TRUE(FWindow.Messages.empty());
    ExpectButtons(true, false, true);
    EXPECT_EQ(FWindow.DetailClears, 1);

    // With an event run at every pump each value is read again: the same
    // findings, and a fresh list rather than a longer one.
    const auto firstFindings = FWindow.Findings.size();
    FWindow.OnPump = [] {};
    FScan.Start();
    EXPECT_EQ(RowsUnder(kHkcuScratch), expected);
    EXPECT_EQ(RowsUnder(users), expected);
    EXPECT_EQ(RowsUnder(machinePrefix), machineRows);
    EXPECT_EQ(FWindow.Findings.size(), firstFindings);
    EXPECT_EQ(FWindow.DetailClears, 2);
}

TEST_F(ScanTest, StopAtTheFirstPump) {
    FScratch.SetString(L"OvStale", L"File", FBase + L"\\gone\\x.txt");
    FWindow.OnPump = [&] { FScan.Stop(); };
    FScan.Start();
    EXPECT_EQ(FWindow.Pumps, 1);
    EXPECT_TRUE(FWindow.Findings.empty());
    EXPECT_EQ(Narrow(FWindow.Status), "Number of invalid references: 0");
    ASSERT_EQ(FWindow.Messages.size(), 1u);
    EXPECT_EQ(FWindow.Messages[0].Kind, TMessageKind::mkInformation);
    EXPECT_EQ(Narrow(FWindow.Messages[0].Text), "No invalid references detected.");
    ExpectButtons(true, false, false);
}

TEST_F(ScanTest, StopInMidScanAndStartInsideThePump) {
    for (const wchar_t* sub : {L"OvA", L"OvB", L"OvC"})
        FScratch.SetString(std::wstring(L"OvSiblings\\") + sub, L"S",
                           FBase + L"\\gone\\" + sub + L".txt");
    size_t foundAtStop = 0;
    int pumpsAtStop = 0;
    FWindow.OnPump = [&] {
        if (FWindow.Status != L"Analyzing: OvB" || pumpsAtStop != 0) return;
        pumpsAtStop = FWindow.Pumps;
        foundAtStop = FWindow.Findings.size();
        EXPECT_TRUE(FScan.IsScanning());
        FScan.Start();  // a scan is on the stack: nothing happens
        ExpectButtons(false, true, false);
        FScan.Stop();
        ExpectButtons(true, false, false);
        FScan.Start();  // Start is enabled now, and still does nothing
        FScan.RunScan();
        EXPECT_EQ(FWindow.DetailClears, 1);
        EXPECT_EQ(FWindow.Findings.size(), foundAtStop);
        EXPECT_EQ(FWindow.Pumps, pumpsAtStop);  // no scan ran inside
    };
    FScan.Start();
    ASSERT_NE(pumpsAtStop, 0) << "never reached OvB";
    EXPECT_FALSE(FScan.IsScanning());
    EXPECT_EQ(FWindow.Pumps, pumpsAtStop);
    EXPECT_EQ(FWindow.Findings.size(), foundAtStop);
    EXPECT_TRUE(RowsUnder(kHkcuScratch + L"\\OvSiblings\\OvB").empty());
    EXPECT_TRUE(RowsUnder(L"HKEY_USERS").empty());
    ExpectSummary();
    ExpectButtons(true, false, foundAtStop > 0);
    EXPECT_EQ(FWindow.Messages.empty(), foundAtStop > 0);
}

TEST_F(ScanTest, ParentDeletedDuringTheWalk) {
    struct TCase {
        const char* What;
        bool EventsRun;                   // what the pump reports
        std::vector<std::wstring> Below;  // keys below OvDoomed, each with a value
    };
    const std::vector<TCase> cases = {
        {"events ran in the pump", true, {L"OvChild", L"OvChild\\OvGrandChild"}},
        {"deleted meanwhile, seen at the child's listing",
         false,
         {L"OvChild", L"OvChild\\OvGrandChild"}},
        {"deleted meanwhile, seen at the next sibling", false, {L"OvChild", L"OvChild2"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        FScratch.DeleteKey(L"OvDoomed");
        FScratch.SetString(L"OvDoomed", L"Stale", FBase + L"\\gone\\doomed.txt");
        for (const auto& key : c.Below) FScratch.SetString(L"OvDoomed\\" + key, L"A", L"text");
        bool deleted = false;
        FWindow.EventsRun = c.EventsRun;
        FWindow.OnPump = [&] {
            if (FWindow.Status == L"Analyzing: OvChild" && !deleted) {
                FScratch.DeleteKey(L"OvDoomed");
                deleted = true;
            }
        };
        EXPECT_EQ(StartExpectingError(), "Can not open key \\Software\\OrvaneTest\\Scan\\OvDoomed");
        EXPECT_TRUE(deleted);
        ExpectButtons(false, true, false);
        EXPECT_EQ(Narrow(FWindow.Status), "Analyzing: OvChild");  // the last text the scan set
        EXPECT_TRUE(FWindow.Messages.empty());
        const std::vector<std::string> sofar = {
            Narrow(L"\\OvDoomed | Stale | " + FBase + L"\\gone\\doomed.txt")};
        EXPECT_EQ(RowsUnder(kHkcuScratch), sofar);
        EXPECT_FALSE(FScan.IsScanning());
    }
}

TEST_F(ScanTest, ValueDeletedBetweenListingAndRead) {
    FScratch.SetString(L"OvVanish", L"Gone", FBase + L"\\gone\\vanish.txt");
    FScratch.SetString(L"OvVanish", L"Stays", FBase + L"\\gone\\stays.txt");
    FScratch.SetString(L"OvVanish", L"Changes", L"harmless");
    FScratch.SetString(L"OvVanish\\OvAfter", L"Later", FBase + L"\\gone\\later.txt");
    FWindow.OnPump = [&] {
        if (FWindow.Status != L"Analyzing: OvVanish") return;
        FScratch.DeleteValue(L"OvVanish", L"Gone");
        FScratch.SetString(L"OvVanish", L"Changes", FBase + L"\\gone\\changed.txt");
    };
    FScan.Start();  // the vanished value reads as empty and passes
    const std::vector<std::string> expected = {
        Narrow(L"\\OvVanish | Changes | " + FBase + L"\\gone\\changed.txt"),  // read as it is now
        Narrow(L"\\OvVanish | Stays | " + FBase + L"\\gone\\stays.txt"),
        Narrow(L"\\OvVanish\\OvAfter | Later | " + FBase + L"\\gone\\later.txt"),
    };
    EXPECT_EQ(RowsUnder(kHkcuScratch), expected);
    EXPECT_EQ(RowsUnder(UsersPrefix()), expected);
    ExpectSummary();
    ExpectButtons(true, false, true);
}

TEST_F(ScanTest, ValueTurnedIntoAnIntegerBetweenListingAndRead) {
    FScratch.SetString(L"OvChanged", L"Turned", FBase + L"\\gone\\turned.txt");
    FWindow.OnPump = [&] {
        if (FWindow.Status != L"Analyzing: OvChanged") return;
        const DWORD number = 5;
        FScratch.SetRaw(L"OvChanged", L"Turned", REG_DWORD, &number, sizeof number);
    };
    EXPECT_EQ(StartExpectingError(), "Invalid data type for 'Turned'");
    ExpectButtons(false, true, false);
    EXPECT_TRUE(RowsUnder(kHkcuScratch).empty());
    EXPECT_TRUE(FWindow.Messages.empty());
}

}  // namespace
