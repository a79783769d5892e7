// Scans stopped part way, and scans during which the registry changes.
#include "scan/registry_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry_scan_fixture.h"

using base::TMessage;
using base::TMessageId;
using scan::TMessageKind;
using scan_test_support::kHkcuScratch;
using scan_test_support::ScanTest;
using test_support::Analyzing;
using test_support::Found;
using test_support::Narrow;

namespace {

// The callback stays set for the whole scan, so a pump count of one shows that the loop ended at
// the first stop request. The value under OvStale points at a missing file, yet the list stays
// empty.
TEST_F(ScanTest, StopAtTheFirstPump) {
    FScratch.SetString(L"OvStale", L"File", FBase + L"\\gone\\x.txt");
    FWindow.OnPump = [&] { FScan.Stop(); };
    FScan.Start();
    EXPECT_EQ(FWindow.Pumps, 1);
    EXPECT_TRUE(FWindow.Findings.empty());
    EXPECT_EQ(FWindow.Status, Found(0));
    // An assertion rather than an expectation, because the next two lines index the first message.
    ASSERT_EQ(FWindow.Messages.size(), 1u);
    EXPECT_EQ(FWindow.Messages[0].Kind, TMessageKind::mkInformation);
    EXPECT_EQ(FWindow.Messages[0].Message, TMessage(TMessageId::miScanNothingFound));
}

// Whether Start may run inside the pump is the window's command state's
// (tests/ui/command_state_test.cpp); here Stop from inside the pump.
TEST_F(ScanTest, StopInMidScan) {
    for (const wchar_t* sub : {L"OvA", L"OvB", L"OvC"})
        FScratch.SetString(std::wstring(L"OvSiblings\\") + sub, L"S",
                           FBase + L"\\gone\\" + sub + L".txt");
    // Both are filled in by the callback. A pump count of zero also means OvB has not been reached
    // yet, which makes the stop happen only once.
    size_t foundAtStop = 0;
    int pumpsAtStop = 0;
    FWindow.OnPump = [&] {
        if (FWindow.Status != Analyzing(L"OvB") || pumpsAtStop != 0) return;
        pumpsAtStop = FWindow.Pumps;
        foundAtStop = FWindow.Findings.size();
        FScan.Stop();
        // Stop only requests the end: within the call the list neither grows nor is cleared, and
        // the one clear counted is the one from Start.
        EXPECT_EQ(FWindow.Findings.size(), foundAtStop);
        EXPECT_EQ(FWindow.ListClears, 1);
    };
    FScan.Start();
    ASSERT_NE(pumpsAtStop, 0) << "never reached OvB";
    EXPECT_EQ(FWindow.Pumps, pumpsAtStop);  // the scan ended at its next look
    EXPECT_EQ(FWindow.Findings.size(), foundAtStop);
    // OvB was already announced in the status when the stop came, but the pump runs before its
    // value is read, so it gives no row. HKEY_USERS is walked later and gives none either.
    EXPECT_TRUE(RowsUnder(kHkcuScratch + L"\\OvSiblings\\OvB").empty());
    EXPECT_TRUE(RowsUnder(L"HKEY_USERS").empty());
    ExpectSummary();
    // The box appears only when the list is empty. OvA's row normally makes the count positive,
    // and then no message is expected.
    EXPECT_EQ(FWindow.Messages.empty(), foundAtStop > 0);
}

TEST_F(ScanTest, ParentDeletedDuringTheWalk) {
    struct TCase {
        const char* What;
        bool EventsRun;                   // what the pump reports
        std::vector<std::wstring> Below;  // keys below OvDoomed, each with a value
    };
    // The cases differ in where the walk notices the loss. With events run it goes back by path;
    // otherwise it fails on listing OvChild's subkeys or, when OvChild has none, on moving to
    // OvChild2. The error names OvDoomed each time, not the child.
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
        // A key's own values are read before its subkeys, so this row is in the list before the
        // deletion and must survive the error.
        FScratch.SetString(L"OvDoomed", L"Stale", FBase + L"\\gone\\doomed.txt");
        // Only a string value brings a status text and a pump, so every key needs one. The data is
        // no path and adds no finding.
        for (const auto& key : c.Below) FScratch.SetString(L"OvDoomed\\" + key, L"A", L"text");
        bool deleted = false;
        FWindow.EventsRun = c.EventsRun;
        FWindow.OnPump = [&] {
            if (FWindow.Status == Analyzing(L"OvChild") && !deleted) {
                FScratch.DeleteKey(L"OvDoomed");
                deleted = true;
            }
        };
        // If the scan ends normally, the helper returns its "(no error)" message and this
        // comparison fails.
        EXPECT_EQ(StartExpectingError(),
                  TMessage(TMessageId::miScanCannotOpenKey,
                           {L"\\Software\\OrvaneTest\\Scan\\OvDoomed", L"HKEY_CURRENT_USER"}));
        EXPECT_TRUE(deleted);
        ExpectEndedAsStopped();
        const std::vector<std::string> sofar = {
            Narrow(L"\\OvDoomed | Stale | " + FBase + L"\\gone\\doomed.txt")};
        EXPECT_EQ(RowsUnder(kHkcuScratch), sofar);
    }
}

// The error names the root the key is under, not only its path below it.
TEST_F(ScanTest, AParentDeletedDuringTheWalkIsNamedWithItsRoot) {
    struct TCase {
        HKEY Root;
        const wchar_t* RootName;
        const wchar_t* Path;  // below the root
    };
    const std::vector<TCase> cases = {
        {HKEY_USERS, L"HKEY_USERS", L".DEFAULT\\Software\\OrvaneTest\\ScanRoot\\OvDoomed"},
        {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE", L"Software\\OrvaneTest\\ScanRoot\\OvDoomed"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.RootName));
        HKEY child = nullptr;
        // Creates the missing keys along the path too, so ScanRoot and OvDoomed come into being
        // with the child.
        ASSERT_EQ(::RegCreateKeyExW(c.Root, (std::wstring(c.Path) + L"\\OvRootChild").c_str(), 0,
                                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
                  ERROR_SUCCESS);
        // The size passed below includes the terminating NUL: five characters of two bytes, 10
        // bytes.
        const wchar_t text[] = L"text";  // a key with a value to read is announced
        ::RegSetValueExW(child, L"A", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
        ::RegCloseKey(child);
        bool deleted = false;
        FWindow.EventsRun = true;  // the walk goes back to the parent by its path
        FWindow.OnPump = [&] {
            // The flag is set only if the deletion succeeds, so a refused one is tried again at
            // the next matching pump and otherwise shows in the check after the scan.
            if (FWindow.Status == Analyzing(L"OvRootChild") && !deleted)
                deleted = ::RegDeleteTreeW(c.Root, c.Path) == ERROR_SUCCESS;
        };
        const TMessage error = StartExpectingError();
        // The parts are checked one by one because the path may differ in case, which comparing
        // whole messages would not allow.
        EXPECT_EQ(error.Id, TMessageId::miScanCannotOpenKey) << test_support::Describe(error);
        ASSERT_EQ(error.Arguments.size(), 2u);
        // The path as the registry spells it (".Default" under Wine).
        EXPECT_EQ(::CompareStringOrdinal(error.Arguments[0].Text.c_str(), -1,
                                         (L"\\" + std::wstring(c.Path)).c_str(), -1, TRUE),
                  CSTR_EQUAL)
            << Narrow(error.Arguments[0].Text);
        EXPECT_EQ(error.Arguments[1], TMessage(c.RootName));
        EXPECT_TRUE(deleted);
        const std::wstring path = c.Path;
        ::RegDeleteTreeW(c.Root, path.substr(0, path.rfind(L'\\')).c_str());  // ScanRoot
    }
}

TEST_F(ScanTest, ValueDeletedBetweenListingAndRead) {
    FScratch.SetString(L"OvVanish", L"Gone", FBase + L"\\gone\\vanish.txt");
    FScratch.SetString(L"OvVanish", L"Stays", FBase + L"\\gone\\stays.txt");
    // Starts as data that is never reported, so a row for it proves that the data is read after
    // the pump and not kept from the listing.
    FScratch.SetString(L"OvVanish", L"Changes", L"harmless");
    FScratch.SetString(L"OvVanish\\OvAfter", L"Later", FBase + L"\\gone\\later.txt");
    FWindow.OnPump = [&] {
        if (FWindow.Status != Analyzing(L"OvVanish")) return;
        FScratch.DeleteValue(L"OvVanish", L"Gone");
        FScratch.SetString(L"OvVanish", L"Changes", FBase + L"\\gone\\changed.txt");
    };
    FScan.Start();  // the vanished value reads as empty and passes
    // In the sorted order of RowsUnder: the space after OvVanish sorts before a backslash, so the
    // key's own rows precede those of OvAfter.
    const std::vector<std::string> expected = {
        Narrow(L"\\OvVanish | Changes | " + FBase + L"\\gone\\changed.txt"),  // read as it is now
        Narrow(L"\\OvVanish | Stays | " + FBase + L"\\gone\\stays.txt"),
        Narrow(L"\\OvVanish\\OvAfter | Later | " + FBase + L"\\gone\\later.txt"),
    };
    EXPECT_EQ(RowsUnder(kHkcuScratch), expected);
    EXPECT_EQ(RowsUnder(UsersPrefix()), expected);
    ExpectSummary();
}

// Unlike a vanished value, one listed as a string but read as a number ends the scan, with an
// error naming the value.
TEST_F(ScanTest, ValueTurnedIntoAnIntegerBetweenListingAndRead) {
    FScratch.SetString(L"OvChanged", L"Turned", FBase + L"\\gone\\turned.txt");
    FWindow.OnPump = [&] {
        if (FWindow.Status != Analyzing(L"OvChanged")) return;
        const DWORD number = 5;
        FScratch.SetRaw(L"OvChanged", L"Turned", REG_DWORD, &number, sizeof number);
    };
    EXPECT_EQ(StartExpectingError(), TMessage(TMessageId::miScanInvalidType, {L"Turned"}));
    ExpectEndedAsStopped();
    // The original data would have been a finding, so an empty result shows that the type was
    // checked on the read after the pump.
    EXPECT_TRUE(RowsUnder(kHkcuScratch).empty());
}

}  // namespace
