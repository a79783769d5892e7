/*
 * Runs the remove command on values in a scratch registry key, then checks the registry, the
 * window's list and messages, the step counters and the backup folder. Rows reach the window
 * either from a real scan or straight through AddFinding, window.Selected marks the ones to
 * remove, and Execute acts on them. Where the registry as a whole matters, a snapshot taken before
 * Execute is the yardstick for what may change. The cases cover a confirmed removal, a refused
 * one, a key that is gone, a backup that fails and a stop asked midway.
 */
#include "removal/remove_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/app_error.h"

#include "remove_command_fixture.h"

namespace {

using removal::TRemoveCommand;
using namespace removal_test_support;
using base::TMessage;
using base::TMessageId;
using scan::TMessageKind;
using test_support::Found;
using test_support::Narrow;

TEST_F(RemoveTest, DeletesExactlyTheSelectedValuesThenListsAFreshScan) {
    // The test needs this folder to be absent from the machine: values that point into it are the
    // ones the scan is expected to list.
    const std::wstring gone = L"C:\\OrvaneGone\\";
    key.SetString(L"A", L"Gone1", gone + L"one.exe");
    key.SetString(L"A", L"Gone2", gone + L"two.exe");
    key.SetString(L"A", L"Fine", L"short");
    const DWORD number = 7;
    key.SetRaw(L"A", L"Number", REG_DWORD, &number, sizeof number);
    // An empty name addresses the key's default value, so removing a nameless value is covered as
    // well.
    key.SetString(L"B", L"", gone + L"default.exe");
    key.SetString(L"B", L"Gone3", gone + L"three.exe", REG_EXPAND_SZ);
    key.SetString(L"B\\C", L"Gone4", gone + L"four.exe");

    scanner.Start();
    ASSERT_EQ(ScratchNames(),
              (std::vector<std::wstring>{L"", L"Gone1", L"Gone2", L"Gone3", L"Gone4"}));
    for (const size_t row : ScratchRows()) {  // each row keeps the type it was listed with
        const scan::TFinding& finding = window.Findings[row];
        EXPECT_EQ(finding.Type, finding.Name == L"Gone3" ? REG_EXPAND_SZ : REG_SZ)
            << Narrow(finding.Name);
    }
    for (const size_t row : ScratchRows()) {
        const std::wstring& name = window.Findings[row].Name;
        // Gone2 and Gone3 stay unselected in the same keys as deleted values, which shows that
        // single values go and not whole keys.
        if (name == L"Gone1" || name == L"" || name == L"Gone4") window.Selected[row] = true;
    }
    // Appears after the scan the list came from: only a fresh scan lists it.
    key.SetString(L"A", L"Late", gone + L"late.exe");
    // Taken after Late is written, so that value is on both sides of the comparison below.
    const TSnapshot before = Snapshot(key.Path());
    // The first scan may already have been counted, so the check below is relative to this number
    // instead of a fixed 1.
    const int rescans = steps.Rescans;
    window.Messages.clear();

    command.Execute();

    // Built from the old state less three entries, so a value deleted or altered by mistake
    // elsewhere under the key also fails the comparison.
    TSnapshot expected = before;
    expected.erase(EntryOf(L"A", L"Gone1"));
    expected.erase(EntryOf(L"B", L""));
    expected.erase(EntryOf(L"B\\C", L"Gone4"));
    const TSnapshot after = Snapshot(key.Path());
    EXPECT_EQ(after, expected) << Difference(expected, after);

    ASSERT_FALSE(window.Messages.empty());
    EXPECT_EQ(window.Messages.front().Kind, TMessageKind::mkWarning);
    EXPECT_EQ(window.Messages.front().Message, TMessage::Counted(TMessageId::miRemoveQuestion, 3));
    EXPECT_EQ(steps.Rescans, rescans + 1);
    EXPECT_EQ(steps.BusyBegun, 1);
    EXPECT_EQ(steps.BusyEnded, 1);
    // Five rows less the three removed leave Gone2 and Gone3, and the second scan adds Late.
    EXPECT_EQ(ScratchNames(), (std::vector<std::wstring>{L"Gone2", L"Gone3", L"Late"}));
    EXPECT_EQ(window.SelectedFindingCount(), 0u);
    EXPECT_EQ(window.Status, Found(window.Findings.size()));
    EXPECT_EQ(RegFilesIn(backups).size(), 1u);
}

// Remove deletes a row of a thorough scan and scans again with the same check.
TEST_F(RemoveTest, TheRescanAfterAThoroughScanIsThorough) {
    key.SetString(L"A", L"Quoted", L"\"C:\\OrvaneGone\\q.exe\" /x");
    key.SetString(L"A", L"Command", L"C:\\OrvaneGone\\c.exe /x");
    key.SetString(L"A", L"Plain", L"C:\\OrvaneGone\\p.exe");
    scanner.SetThorough(true);
    scanner.Start();
    ASSERT_EQ(ScratchNames(), (std::vector<std::wstring>{L"Command", L"Plain", L"Quoted"}));
    for (const size_t row : ScratchRows())
        window.Selected[row] = window.Findings[row].Name == L"Quoted";

    command.Execute();

    EXPECT_FALSE(key.ValueExists(L"A", L"Quoted"));
    EXPECT_TRUE(key.ValueExists(L"A", L"Command"));
    // Command, a path with an argument behind it, is the telling row: it has to be found again by
    // the scan that follows the deletion.
    EXPECT_EQ(ScratchNames(), (std::vector<std::wstring>{L"Command", L"Plain"}));
}

TEST_F(RemoveTest, WithoutSelectionOrYesNothingChanges) {
    struct TCase {
        const wchar_t* Why;
        size_t Selected;
        TMessageKind Kind;
        TMessage Message;
    } cases[] = {
        {L"no row selected", 0, TMessageKind::mkError, TMessage(TMessageId::miRemoveNoSelection)},
        {L"one row, answered No", 1, TMessageKind::mkWarning,
         TMessage(TMessageId::miRemoveQuestionOne)},
        {L"two rows, answered No", 2, TMessageKind::mkWarning,
         TMessage::Counted(TMessageId::miRemoveQuestion, 2)},
        {L"three rows, answered No", 3, TMessageKind::mkWarning,
         TMessage::Counted(TMessageId::miRemoveQuestion, 3)},
    };
    // Four rows, one more than the largest case selects, so at least one row stays unselected in
    // each case.
    for (int i = 0; i < 4; ++i) {
        key.SetString(L"K", L"V" + std::to_wstring(i), L"C:\\OrvaneGone\\x.exe");
        window.AddFinding(RowFor(key, L"K", L"V" + std::to_wstring(i)));
    }
    window.Answer = false;
    const TSnapshot before = Snapshot(key.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Why));
        std::fill(window.Selected.begin(), window.Selected.end(), false);
        // Integer arithmetic from left to right: row 0 gives 0, row 1 gives 4 / 3 = 1 and row 2
        // gives 8 / 3 = 2, so up to three selected rows are all different. A count of four would
        // mark row 0 again, because 12 / 3 % 4 is 0.
        for (size_t row = 0; row < c.Selected; ++row) window.Selected[row * 4 / 3 % 4] = true;
        const auto findings = window.Findings;
        const auto selected = window.Selected;
        window.Messages.clear();

        command.Execute();

        ASSERT_EQ(window.Messages.size(), 1u);
        EXPECT_EQ(window.Messages[0].Kind, c.Kind);
        EXPECT_EQ(window.Messages[0].Message, c.Message);
        EXPECT_EQ(Snapshot(key.Path()), before);
        EXPECT_EQ(window.Findings.size(), findings.size());
        EXPECT_EQ(window.Selected, selected);
        // The counters are not reset between cases, so zero here also speaks for the cases before
        // this one.
        EXPECT_EQ(steps.Rescans, 0);
        EXPECT_EQ(steps.BusyBegun, 0) << "nothing read, nothing deleted";
        EXPECT_TRUE(RegFilesIn(backups).empty());
    }
}

// The vanished key stands between two good ones, so the test sees both what was done before the
// failure and what was not reached.
TEST_F(RemoveTest, AVanishedKeyEndsTheCommandAndKeepsEarlierDeletions) {
    for (const wchar_t* sub : {L"First", L"Vanished", L"Last"}) {
        key.SetString(sub, L"Value", L"C:\\OrvaneGone\\x.exe");
        AddSelected(sub, L"Value");
    }
    window.AddFinding(RowFor(key, L"Last", L"NotSelected"));
    // The row was added while the key existed; from here on it names a key that cannot be opened.
    key.DeleteKey(L"Vanished");
    window.Status = TMessage(L"before");
    const auto findings = window.Findings;
    const auto selected = window.Selected;

    try {
        command.Execute();
        ADD_FAILURE() << "no error";
    } catch (const base::EAppError& error) {
        EXPECT_EQ(error.Message(),
                  TMessage(TMessageId::miRemoveCannotOpenKey, {L"\\" + key.PathOf(L"Vanished")}));
        EXPECT_EQ(error.Notice(), std::nullopt) << "nothing was left";
    }

    EXPECT_FALSE(key.ValueExists(L"First", L"Value"));
    EXPECT_TRUE(key.ValueExists(L"Last", L"Value"));
    EXPECT_EQ(window.Findings.size(), findings.size());
    EXPECT_EQ(window.Selected, selected);
    EXPECT_EQ(steps.Rescans, 0);
    EXPECT_EQ(window.Status, TMessage(L"before"));  // no rescan
    EXPECT_EQ(steps.BusyEnded, 1) << "the error ended the busy steps";
    // The backup holds what could be read: both values that were there.
    const std::wstring backup = OnlyBackup();
    ASSERT_FALSE(backup.empty());
    const std::vector<BYTE> bytes = removal_test_support::ReadBytes(backup);
    // Skips the two-byte order mark of the UTF-16 file and reads the rest as 16-bit characters:
    // 102 bytes would give (102 - 2) / 2 = 50 of them.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"\\First]"), std::wstring::npos);
    EXPECT_NE(text.find(L"\\Last]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"\\Vanished]"), std::wstring::npos);
}

TEST_F(RemoveTest, ABackupThatCannotBeWrittenDeletesNothing) {
    // A plain file takes the place of the parent folder, so no folder can be made below it and the
    // backup has nowhere to go.
    folder.CreateFile(L"Blocker");
    const std::wstring blocked = folder.PathOf(L"Blocker\\Backups");
    TRemoveCommand blockedCommand{registry, window, window, steps, blocked};
    key.SetString(L"K", L"Value", L"C:\\OrvaneGone\\x.exe");
    AddSelected(L"K", L"Value");
    const TSnapshot before = Snapshot(key.Path());

    try {
        blockedCommand.Execute();
        ADD_FAILURE() << "no error";
    } catch (const base::EAppError& error) {
        // The file it tried, in the folder it could not make, and the
        // system's reason.
        const TMessage& message = error.Message();
        SCOPED_TRACE(test_support::Describe(message));
        ASSERT_EQ(message.Id, TMessageId::miBackupNotWritten);
        ASSERT_EQ(message.Arguments.size(), 2u);
        const std::wstring& path = message.Arguments[0].Text;
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(path.rfind(blocked + L"\\", 0), 0u);
        EXPECT_EQ(path.substr(path.size() - 4), L".reg");
        EXPECT_EQ(message.Arguments[1].Id, TMessageId::miText);
        EXPECT_FALSE(message.Arguments[1].Text.empty());
    }
    EXPECT_EQ(Snapshot(key.Path()), before);
    EXPECT_EQ(window.Findings.size(), 1u);
    EXPECT_EQ(steps.Rescans, 0);
    // Compares the two counters with each other, so it holds whether or not the busy steps had
    // begun when the backup failed.
    EXPECT_EQ(steps.BusyEnded, steps.BusyBegun);
}

// Whether Remove may start at all (not inside a scan's pump) is the window's
// command state's (tests/ui/command_state_test.cpp). A stop asked during
// its busy steps (the window closing) lets the deleting finish and skips
// the scan after it.
TEST_F(RemoveTest, AStopAskedWhileItDeletesSkipsTheScanAfterIt) {
    key.SetString(L"K", L"Value", L"C:\\OrvaneGone\\x.exe");
    AddSelected(L"K", L"Value");
    window.AddFinding(RowFor(key, L"K", L"NotSelected"));
    window.OnPump = [&] { steps.StopWasAsked = true; };  // a close, in Remove's own pump

    command.Execute();

    EXPECT_FALSE(key.ValueExists(L"K", L"Value")) << "the confirmed value deleted";
    EXPECT_EQ(steps.BusyBegun, 1);
    EXPECT_EQ(steps.BusyEnded, 1);
    EXPECT_EQ(steps.Rescans, 0) << "no scan after it";
    // The row of the deleted value is still listed, because no scan has rebuilt the list.
    EXPECT_EQ(window.Findings.size(), 2u) << "the list as it was";
    EXPECT_EQ(RegFilesIn(backups).size(), 1u);
}

}  // namespace
