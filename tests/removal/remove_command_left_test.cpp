// Values Remove leaves because they changed since the scan or their backup
// could not hold them, and the notice that counts them.
#include "removal/remove_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "removal/backup.h"
#include "removal/reg_text.h"

#include "remove_command_fixture.h"

namespace {

using removal::TRemoveCommand;
using namespace removal_test_support;
using scan::TMessageKind;

// How the command's reads of one value go: as the key answers, or failing
// at the backup's read or at the one just before the delete, or after another
// program rewrote the value between the two.
enum class TReadScript { rsCursor, rsBackupReadFails, rsDeleteReadFails, rsRewrittenBeforeDelete };

class TScriptedReader final : public removal::IValueReader {
public:
    std::map<std::wstring, TReadScript> Scripts;            // by value name
    std::function<void(const std::wstring& name)> Rewrite;  // for rsRewrittenBeforeDelete
    std::map<std::wstring, int> Reads;                      // by value name

    removal::TValueRead Read(const scan::TRegKey& key, const std::wstring& name,
                             scan::TRawValue& value) override {
        const int read = ++Reads[name];
        const auto found = Scripts.find(name);
        const TReadScript script = found == Scripts.end() ? TReadScript::rsCursor : found->second;
        if ((script == TReadScript::rsBackupReadFails && read == 1) ||
            (script == TReadScript::rsDeleteReadFails && read == 2))
            return removal::TValueRead::vrFailed;
        if (script == TReadScript::rsRewrittenBeforeDelete && read == 2) Rewrite(name);
        return removal::CursorValueReader().Read(key, name, value);
    }
};

TEST_F(RemoveTest, LeavesEveryValueItCannotActOnExactlyAndSaysHowMany) {
    const std::wstring listed = L"C:\\OrvaneGone\\listed.exe";
    const DWORD number = 7;
    std::vector<BYTE> numberBytes(sizeof number);
    std::memcpy(numberBytes.data(), &number, sizeof number);
    struct TCase {
        const char* Why;
        std::wstring Sub;   // the value's key below the scratch key, one per case
        std::wstring Name;  // unique across the cases
        DWORD Type;         // what the registry holds when Remove runs ...
        std::vector<BYTE> Data;
        bool Absent;  // ... or nothing at all
        TReadScript Script;
        bool Deleted;   // deleted (and so in the backup)
        bool InBackup;  // in the backup
        bool Left;      // counted in the notice
    };
    // Every row lists REG_SZ with the text `listed`.
    const std::vector<TCase> cases = {
        // A terminated name would address its prefix namesake "Keep", which stays.
        {"a NUL in the name", L"Nul", std::wstring(L"Keep\0x", 6), REG_SZ, BytesOf(listed), false,
         TReadScript::rsCursor, false, false, true},
        // The Registry Editor of Windows cannot read such a name back.
        {"a line break in the name", L"Cr", L"Line\r\nBreak", REG_SZ, BytesOf(listed), false,
         TReadScript::rsCursor, false, false, true},
        {"a lone line feed in the name", L"Lf", L"Lone\nFeed", REG_SZ, BytesOf(listed), false,
         TReadScript::rsCursor, false, false, true},
        {"a line break in the key's name", L"Key\nBroken", L"InBrokenKey", REG_SZ, BytesOf(listed),
         false, TReadScript::rsCursor, false, false, true},
        {"another text since the scan", L"Text", L"Retexted", REG_SZ,
         BytesOf(L"C:\\OrvaneGone\\other.exe"), false, TReadScript::rsCursor, false, false, true},
        {"the same text, now expandable", L"Type", L"Retyped", REG_EXPAND_SZ, BytesOf(listed),
         false, TReadScript::rsCursor, false, false, true},
        {"now a number", L"Number", L"Renumbered", REG_DWORD, numberBytes, false,
         TReadScript::rsCursor, false, false, true},
        // Only the text up to the first NUL is listed; the backup keeps the rest.
        {"other bytes after the listed text's NUL", L"Tail", L"Tailed", REG_SZ,
         BytesOf(listed + std::wstring(L"\0tail", 5)), false, TReadScript::rsCursor, true, true,
         false},
        {"its read for the backup fails", L"Read", L"Unreadable", REG_SZ, BytesOf(listed), false,
         TReadScript::rsBackupReadFails, false, false, true},
        {"its read before the delete fails", L"ReadLater", L"UnreadableLater", REG_SZ,
         BytesOf(listed), false, TReadScript::rsDeleteReadFails, false, true, true},
        // Saved as listed, then another program writes it: the backup no longer holds it.
        {"rewritten after the backup", L"Race", L"Rewritten", REG_SZ, BytesOf(listed), false,
         TReadScript::rsRewrittenBeforeDelete, false, true, true},
        // Passed over silently: nothing to leave.
        {"already gone",
         L"Gone",
         L"Vanished",
         REG_SZ,
         {},
         true,
         TReadScript::rsCursor,
         false,
         false,
         false},
    };
    const std::wstring staleText = L"C:\\OrvaneGone\\stale.exe";
    const std::wstring rewritten = L"C:\\OrvaneGone\\rewritten.exe";
    TScriptedReader reader;
    TRemoveCommand scripted{registry, window, window, steps, backups, reader};
    // The fresh scan after each Remove starts, and stops at its first value
    // (another test follows one to its end); Remove's own pumps go on.
    window.OnPump = [&] {
        if (window.Status.Id == base::TMessageId::miScanAnalyzing) scanner.Stop();
    };

    // Each case alone beside a plain stale value, then all of them in one Remove.
    std::vector<std::vector<size_t>> runs;
    for (size_t i = 0; i < cases.size(); ++i) runs.push_back({i});
    runs.emplace_back();
    for (size_t i = 0; i < cases.size(); ++i) runs.back().push_back(i);

    for (const std::vector<size_t>& run : runs) {
        SCOPED_TRACE(run.size() == 1 ? cases[run[0]].Why : "all at once");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, key.Path().c_str());
        test_support::RemoveTree(backups);
        window.ClearFindings();
        window.Messages.clear();
        reader.Scripts.clear();
        reader.Reads.clear();
        std::vector<removal::TBackupKey> expectedBackup;
        TSnapshot expectedAfter;
        size_t left = 0;
        for (const size_t i : run) {
            const TCase& c = cases[i];
            const std::wstring stale = L"Stale" + std::to_wstring(i);
            key.CreateKey(c.Sub);
            if (c.Name.find(L'\0') != std::wstring::npos) {
                key.SetCounted(c.Sub, c.Name, c.Type, c.Data.data(),
                               static_cast<ULONG>(c.Data.size()));
                // The namesake holds the listed text too: only the name tells them apart.
                key.SetString(c.Sub, c.Name.substr(0, c.Name.find(L'\0')), listed);
            } else if (!c.Absent) {
                removal_test_support::SetExact(key, c.Sub, c.Name, c.Type, c.Data);
            }
            key.SetString(stale, L"Stale", staleText);
            AddSelected(c.Sub, c.Name, REG_SZ, listed);
            AddSelected(stale, L"Stale", REG_SZ, staleText);
            reader.Scripts[c.Name] = c.Script;
            if (c.InBackup) expectedBackup.push_back({Full(c.Sub), {{c.Name, {c.Type, c.Data}}}});
            expectedBackup.push_back({Full(stale), {{L"Stale", {REG_SZ, BytesOf(staleText)}}}});
            left += c.Left ? 1 : 0;
        }
        reader.Rewrite = [&](const std::wstring& name) {
            for (const size_t i : run)
                if (cases[i].Name == name) key.SetString(cases[i].Sub, name, rewritten);
        };
        const TSnapshot before = Snapshot(key.Path());
        expectedAfter = before;
        for (const size_t i : run) {
            const TCase& c = cases[i];
            expectedAfter.erase(EntryOf(L"Stale" + std::to_wstring(i), L"Stale"));
            if (c.Deleted) expectedAfter.erase(EntryOf(c.Sub, c.Name));
            if (c.Script == TReadScript::rsRewrittenBeforeDelete)
                expectedAfter[EntryOf(c.Sub, c.Name)] = {REG_SZ, BytesOf(rewritten)};
        }

        scripted.Execute();

        const TSnapshot after = Snapshot(key.Path());
        EXPECT_EQ(after, expectedAfter) << Difference(expectedAfter, after);
        ASSERT_GE(window.Messages.size(), 1u);
        EXPECT_EQ(window.Messages[0].Kind, TMessageKind::mkWarning);
        size_t notices = 0;
        for (const auto& message : window.Messages)
            notices += message.Message.Id == base::TMessageId::miRemoveLeft ? 1 : 0;
        EXPECT_EQ(notices, left > 0 ? 1u : 0u);
        if (left > 0) {  // right after the question, before the fresh scan's messages
            ASSERT_GE(window.Messages.size(), 2u);
            EXPECT_EQ(window.Messages[1].Kind, TMessageKind::mkInformation);
            EXPECT_EQ(window.Messages[1].Message,
                      base::TMessage::Counted(base::TMessageId::miRemoveLeft, left));
        }
        EXPECT_EQ(window.SelectedFindingCount(), 0u);  // the list is a fresh scan's
        EXPECT_EQ(window.Status, test_support::Found(window.Findings.size()));
        EXPECT_EQ(steps.BusyEnded, steps.BusyBegun) << "no busy step left running";

        // The backup holds exactly the values it may restore, the stale ones
        // among them, and importing it brings every one back.
        const std::wstring backup = OnlyBackup();
        ASSERT_FALSE(backup.empty());
        const std::vector<BYTE> bytes = removal_test_support::ReadBytes(backup);
        ASSERT_GE(bytes.size(), 2u);
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                                (bytes.size() - 2) / 2);
        EXPECT_EQ(text, removal::FormatRegFile(expectedBackup));
        ASSERT_EQ(removal_test_support::ImportRegFile(backup), 0u);
        const TSnapshot restored = Snapshot(key.Path());
        EXPECT_EQ(restored, before) << Difference(before, restored);
    }
}
TEST_F(RemoveTest, AVanishedKeyStillCountsTheValuesLeft) {
    // Changed since the scan, before and after the key that vanished: both
    // are left, and the error's notice says so after the error's own text.
    for (const wchar_t* sub : {L"Before", L"Vanished", L"After"}) {
        key.SetString(sub, L"Value", L"C:\\OrvaneGone\\now.exe");
        AddSelected(sub, L"Value", REG_SZ,
                    std::wstring(sub) == L"Vanished" ? L"C:\\OrvaneGone\\now.exe"
                                                     : L"C:\\OrvaneGone\\listed.exe");
    }
    key.DeleteKey(L"Vanished");
    const TSnapshot before = Snapshot(key.Path());
    try {
        command.Execute();
        ADD_FAILURE() << "no error";
    } catch (const base::EAppError& error) {
        EXPECT_EQ(error.Message(), base::TMessage(base::TMessageId::miRemoveCannotOpenKey,
                                                  {L"\\" + key.PathOf(L"Vanished")}));
        EXPECT_EQ(error.Notice(), base::TMessage::Counted(base::TMessageId::miRemoveLeft, 2));
    }
    EXPECT_EQ(Snapshot(key.Path()), before);
}

}  // namespace
