#include "removal/remove_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "removal/backup.h"
#include "removal/reg_text.h"
#include "removal_support.h"
#include "scan/reference_check.h"
#include "support/scratch.h"
#include "base/app_error.h"

namespace {

using removal::TRemoveCommand;
using removal_test_support::BytesOf;
using removal_test_support::Difference;
using removal_test_support::EntryOf;
using removal_test_support::RegFilesIn;
using removal_test_support::RowFor;
using removal_test_support::Snapshot;
using removal_test_support::TSnapshot;
using scan::TMessageKind;
using test_support::Narrow;
using test_support::TRecordingWindow;
using test_support::TScratchFolder;
using test_support::TScratchKey;

TEST(DefaultBackupFolder, LiesInTheLocalApplicationData) {
    wchar_t local[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(removal::DefaultBackupFolder(), std::wstring(local, length) + L"\\Orvane\\Backups");
}

// A scratch key, a scratch folder for the backups, and the scan and Remove
// over the real registry.
class RemoveTest : public ::testing::Test {
protected:
    TScratchKey key{L"Removal"};
    TScratchFolder folder{L"Removal"};
    std::wstring backups = folder.PathOf(L"Backups\\Nested");
    scan::TRegistryCursor registry;
    TRecordingWindow window;
    scan::TWin32ReferenceServices services;
    scan::TRegistryScan scanner{registry, window, services};
    TRemoveCommand command{registry, window, scanner, backups};

    // The rows the scan wrote for the scratch key under HKEY_CURRENT_USER.
    std::vector<size_t> ScratchRows() const {
        std::vector<size_t> rows;
        const std::wstring prefix = L"HKEY_CURRENT_USER: \\" + key.Path() + L"\\";
        for (size_t i = 0; i < window.Findings.size(); ++i)
            if (window.Findings[i].Key.rfind(prefix, 0) == 0) rows.push_back(i);
        return rows;
    }
    std::vector<std::wstring> ScratchNames() const {
        std::vector<std::wstring> names;
        for (const size_t row : ScratchRows()) names.push_back(window.Findings[row].Name);
        std::sort(names.begin(), names.end());
        return names;
    }
    void AddSelected(const std::wstring& sub, const std::wstring& name, DWORD type = REG_SZ,
                     const std::wstring& text = L"C:\\OrvaneGone\\x.exe") {
        window.AddFinding(RowFor(key, sub, name, type, text));
        window.Selected.back() = true;
    }
    std::wstring OnlyBackup() const {
        const auto files = RegFilesIn(backups);
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::wstring() : files.front();
    }
};

TEST_F(RemoveTest, DeletesExactlyTheSelectedValuesThenListsAFreshScan) {
    const std::wstring gone = L"C:\\OrvaneGone\\";
    key.SetString(L"A", L"Gone1", gone + L"one.exe");
    key.SetString(L"A", L"Gone2", gone + L"two.exe");
    key.SetString(L"A", L"Fine", L"short");
    const DWORD number = 7;
    key.SetRaw(L"A", L"Number", REG_DWORD, &number, sizeof number);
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
        if (name == L"Gone1" || name == L"" || name == L"Gone4") window.Selected[row] = true;
    }
    // Appears after the scan the list came from: only a fresh scan lists it.
    key.SetString(L"A", L"Late", gone + L"late.exe");
    const TSnapshot before = Snapshot(key.Path());
    const int clears = window.DetailClears;
    window.Messages.clear();

    command.Execute();

    TSnapshot expected = before;
    expected.erase(EntryOf(L"A", L"Gone1"));
    expected.erase(EntryOf(L"B", L""));
    expected.erase(EntryOf(L"B\\C", L"Gone4"));
    const TSnapshot after = Snapshot(key.Path());
    EXPECT_EQ(after, expected) << Difference(expected, after);

    ASSERT_FALSE(window.Messages.empty());
    EXPECT_EQ(window.Messages.front().Kind, TMessageKind::mkWarning);
    EXPECT_EQ(window.Messages.front().Text,
              L"Are you sure you want to remove 3 selected entries from the Registry?");
    EXPECT_EQ(window.DetailClears, clears + 1);
    EXPECT_EQ(ScratchNames(), (std::vector<std::wstring>{L"Gone2", L"Gone3", L"Late"}));
    EXPECT_EQ(window.SelectedFindingCount(), 0u);
    EXPECT_TRUE(window.StartEnabled);
    EXPECT_FALSE(window.StopEnabled);
    EXPECT_TRUE(window.RemoveEnabled);
    EXPECT_EQ(window.Status,
              L"Number of invalid references: " + std::to_wstring(window.Findings.size()));
    EXPECT_EQ(RegFilesIn(backups).size(), 1u);
}

TEST_F(RemoveTest, ImportingTheBackupRestoresEveryDeletedValue) {
    struct TCase {
        const wchar_t* Why;
        std::wstring Sub, Name;
        DWORD Type;
        std::vector<BYTE> Data;  // stored exactly, whatever lies past it in memory
    };
    std::vector<BYTE> odd = BytesOf(L"C:\\Gone\\odd.exe");
    odd.push_back(0x41);
    std::wstring longText;
    for (int i = 0; longText.size() < 6000; ++i)
        longText += L"C:\\Gone\\part" + std::to_wstring(i) + L";";
    const std::vector<TCase> cases = {
        {L"quotes and backslashes in name and data", L"Plain", L"Say \"hi\" \\ back\\", REG_SZ,
         BytesOf(L"C:\\Gone\\\"quoted\"\\x.exe\\")},
        {L"characters beyond ASCII", L"Grüße ключ", L"名前 ü", REG_SZ,
         BytesOf(L"C:\\Über\\файл 日本.exe")},
        {L"the default value", L"Plain", L"", REG_SZ, BytesOf(L"C:\\Gone\\default.exe")},
        {L"a key name with brackets, quotes and spaces", L"Sub [x] \"q\" = y", L"V", REG_SZ,
         BytesOf(L"C:\\Gone\\k.exe")},
        {L"expandable string", L"Plain", L"Expand", REG_EXPAND_SZ,
         BytesOf(L"%SystemRoot%\\x;C:\\Gone\\y.exe")},
        {L"no terminating NUL", L"Raw", L"Unterminated", REG_SZ,
         BytesOf(L"C:\\Gone\\a.exe", false)},
        {L"embedded NUL: listed up to it, saved whole", L"Raw", L"EmbeddedNul", REG_SZ,
         BytesOf(std::wstring(L"C:\\Gone\\a.exe\0tail", 18))},
        {L"odd byte count", L"Raw", L"Odd", REG_SZ, odd},
        {L"line breaks and a tab", L"Raw", L"Lines", REG_SZ,
         BytesOf(L"C:\\Gone\\c.exe\r\nline2\n\tend")},
        {L"no data at all", L"Raw", L"Empty", REG_SZ, {}},
        {L"empty text", L"Raw", L"EmptyText", REG_SZ, BytesOf(L"")},
        {L"long text, wrapped", L"Long", L"LongString", REG_SZ, BytesOf(longText)},
        {L"long expandable text, wrapped", L"Long", L"LongExpand", REG_EXPAND_SZ,
         BytesOf(longText)},
        {L"long name before long hex data", L"Long", std::wstring(300, L'N'), REG_EXPAND_SZ,
         BytesOf(longText.substr(0, 500))},
    };
    for (const TCase& c : cases) {
        removal_test_support::SetExact(key, c.Sub, c.Name, c.Type, c.Data);
        AddSelected(c.Sub, c.Name, c.Type, removal_test_support::ListedText(c.Data));
    }
    const std::wstring expandText = L"%SystemRoot%\\x;C:\\Gone\\y.exe";
    AddSelected(L"Plain", L"Expand", REG_EXPAND_SZ,
                expandText);  // the same value twice: saved once
    AddSelected(L"PLAIN", L"expand", REG_EXPAND_SZ, expandText);  // a third time, in another case
    // A row of the machine root, whose key texts lack the leading backslash.
    const std::wstring machineKey = L"Software\\OrvaneTest\\RemovalMachine";
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, machineKey.c_str());
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, machineKey.c_str(), L"Machine", REG_SZ,
                                L"C:\\Gone\\m.exe", sizeof L"C:\\Gone\\m.exe"),
              ERROR_SUCCESS);
    window.AddFinding(scan::TFinding{L"HKEY_LOCAL_MACHINE: " + machineKey, L"", L"Machine",
                                     L"C:\\Gone\\m.exe", REG_SZ});
    window.Selected.back() = true;
    const auto machineValue = [&] {
        removal_test_support::TStoredValue value;
        value.Data.resize(64);
        DWORD size = 64;
        if (::RegGetValueW(HKEY_LOCAL_MACHINE, machineKey.c_str(), L"Machine",
                           RRF_RT_ANY | RRF_NOEXPAND, &value.Type, value.Data.data(),
                           &size) != ERROR_SUCCESS)
            return removal_test_support::TStoredValue{};
        value.Data.resize(size);
        return value;
    };
    const removal_test_support::TStoredValue machineBefore = machineValue();
    const DWORD kept = 1;
    key.SetRaw(L"Plain", L"Unselected", REG_DWORD, &kept, sizeof kept);
    const TSnapshot before = Snapshot(key.Path());

    command.Execute();

    EXPECT_EQ(machineValue().Type, static_cast<DWORD>(REG_NONE));  // deleted
    const TSnapshot removed = Snapshot(key.Path());
    EXPECT_EQ(removed.size(), 1u) << Difference(before, removed);
    EXPECT_EQ(removed.count(EntryOf(L"Plain", L"Unselected")), 1u);

    const std::wstring backup = OnlyBackup();
    ASSERT_FALSE(backup.empty());
    const std::vector<BYTE> bytes = removal_test_support::ReadBytes(backup);
    ASSERT_GE(bytes.size(), 2u);
    ASSERT_EQ(bytes[0], 0xFF);  // UTF-16LE byte-order mark
    ASSERT_EQ(bytes[1], 0xFE);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    EXPECT_EQ(text.rfind(L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" +
                             key.Path() + L"\\Plain]\r\n",
                         0),
              0u);
    EXPECT_EQ(text.find(L"\"Expand\"="), text.rfind(L"\"Expand\"="));
    EXPECT_EQ(text.find(L"\"expand\"="), std::wstring::npos);
    EXPECT_EQ(text.find(L"\\PLAIN]"), std::wstring::npos);
    // Every line ends in CRLF; a wrapped line stays within 80 characters and
    // ends in ",\", and the next one starts with two spaces.
    size_t start = 0, wrapped = 0;
    bool continued = false;
    while (start < text.size()) {
        const size_t end = text.find(L"\r\n", start);
        ASSERT_NE(end, std::wstring::npos) << "unterminated last line";
        const std::wstring line = text.substr(start, end - start);
        SCOPED_TRACE(Narrow(line));
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos);
        if (continued) {
            EXPECT_EQ(line.rfind(L"  ", 0), 0u);
        }
        continued = line.size() >= 2 && line.compare(line.size() - 2, 2, L",\\") == 0;
        if (continued) {
            ++wrapped;
            if (line.size() < 300) {
                EXPECT_LE(line.size(), 80u);
            }
        }
        start = end + 2;
    }
    EXPECT_GT(wrapped, 200u);
    EXPECT_EQ(text.substr(text.size() - 4), L"\r\n\r\n");

    ASSERT_EQ(removal_test_support::ImportRegFile(backup), 0u);
    // The importers complete a string that lacks its terminating NUL; every
    // other value comes back exactly as it was.
    TSnapshot expected = before;
    auto& unterminated = expected[EntryOf(L"Raw", L"Unterminated")].Data;
    unterminated.insert(unterminated.end(), {0, 0});
    const TSnapshot restored = Snapshot(key.Path());
    EXPECT_EQ(restored, expected) << Difference(expected, restored);
    EXPECT_EQ(machineValue(), machineBefore);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, machineKey.c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, machineKey.c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\OrvaneTest");
}

// How the command's reads of one value go: as the cursor answers, or failing
// at the backup's read or at the one just before the delete, or after another
// program rewrote the value between the two.
enum class TReadScript { rsCursor, rsBackupReadFails, rsDeleteReadFails, rsRewrittenBeforeDelete };

class TScriptedReader final : public removal::IValueReader {
public:
    std::map<std::wstring, TReadScript> Scripts;            // by value name
    std::function<void(const std::wstring& name)> Rewrite;  // for rsRewrittenBeforeDelete
    std::map<std::wstring, int> Reads;                      // by value name

    removal::TValueRead Read(const scan::TRegistryCursor& registry, const std::wstring& name,
                             scan::TRawValue& value) override {
        const int read = ++Reads[name];
        const auto found = Scripts.find(name);
        const TReadScript script = found == Scripts.end() ? TReadScript::rsCursor : found->second;
        if ((script == TReadScript::rsBackupReadFails && read == 1) ||
            (script == TReadScript::rsDeleteReadFails && read == 2))
            return removal::TValueRead::vrFailed;
        if (script == TReadScript::rsRewrittenBeforeDelete && read == 2) Rewrite(name);
        return removal::CursorValueReader().Read(registry, name, value);
    }
};

std::wstring LeftNotice(size_t count) {
    if (count == 1)
        return L"1 of the selected entries was left in the Registry: it changed since the scan, "
               L"or its backup could not hold it.";
    return std::to_wstring(count) +
           L" of the selected entries were left in the Registry: they changed since the scan, "
           L"or their backup could not hold them.";
}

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
    const auto rootOf = [&](const std::wstring& sub) {
        return L"HKEY_CURRENT_USER\\" + key.PathOf(sub);
    };
    TScriptedReader reader;
    TRemoveCommand scripted{registry, window, scanner, backups, reader};
    // The fresh scan after each Remove starts, and stops at its first value:
    // another test follows one to its end.
    window.OnPump = [&] { scanner.Stop(); };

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
            if (c.InBackup) expectedBackup.push_back({rootOf(c.Sub), {{c.Name, {c.Type, c.Data}}}});
            expectedBackup.push_back({rootOf(stale), {{L"Stale", {REG_SZ, BytesOf(staleText)}}}});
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
            notices += message.Text.find(L"left in the Registry") != std::wstring::npos ? 1 : 0;
        EXPECT_EQ(notices, left > 0 ? 1u : 0u);
        if (left > 0) {  // right after the question, before the fresh scan's messages
            ASSERT_GE(window.Messages.size(), 2u);
            EXPECT_EQ(window.Messages[1].Kind, TMessageKind::mkInformation);
            EXPECT_EQ(window.Messages[1].Text, LeftNotice(left));
        }
        EXPECT_EQ(window.SelectedFindingCount(), 0u);  // the list is a fresh scan's
        EXPECT_EQ(window.Status,
                  L"Number of invalid references: " + std::to_wstring(window.Findings.size()));
        EXPECT_TRUE(window.StartEnabled);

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

TEST_F(RemoveTest, WithoutSelectionOrYesNothingChanges) {
    struct TCase {
        const wchar_t* Why;
        size_t Selected;
        TMessageKind Kind;
        const wchar_t* Text;
    } cases[] = {
        {L"no row selected", 0, TMessageKind::mkError, L"Please select items first"},
        {L"one row, answered No", 1, TMessageKind::mkWarning,
         L"Are you sure you want to remove selected entry from the Registry?"},
        {L"two rows, answered No", 2, TMessageKind::mkWarning,
         L"Are you sure you want to remove 2 selected entries from the Registry?"},
        {L"three rows, answered No", 3, TMessageKind::mkWarning,
         L"Are you sure you want to remove 3 selected entries from the Registry?"},
    };
    for (int i = 0; i < 4; ++i) {
        key.SetString(L"K", L"V" + std::to_wstring(i), L"C:\\OrvaneGone\\x.exe");
        window.AddFinding(RowFor(key, L"K", L"V" + std::to_wstring(i)));
    }
    window.Answer = false;
    window.RemoveEnabled = true;
    const TSnapshot before = Snapshot(key.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Why));
        std::fill(window.Selected.begin(), window.Selected.end(), false);
        for (size_t row = 0; row < c.Selected; ++row) window.Selected[row * 4 / 3 % 4] = true;
        const auto findings = window.Findings;
        const auto selected = window.Selected;
        window.Messages.clear();

        command.Execute();

        ASSERT_EQ(window.Messages.size(), 1u);
        EXPECT_EQ(window.Messages[0].Kind, c.Kind);
        EXPECT_EQ(window.Messages[0].Text, c.Text);
        EXPECT_EQ(Snapshot(key.Path()), before);
        EXPECT_EQ(window.Findings.size(), findings.size());
        EXPECT_EQ(window.Selected, selected);
        EXPECT_EQ(window.DetailClears, 0);
        EXPECT_TRUE(window.RemoveEnabled);
        EXPECT_TRUE(RegFilesIn(backups).empty());
    }
}

TEST_F(RemoveTest, AVanishedKeyEndsTheCommandAndKeepsEarlierDeletions) {
    for (const wchar_t* sub : {L"First", L"Vanished", L"Last"}) {
        key.SetString(sub, L"Value", L"C:\\OrvaneGone\\x.exe");
        AddSelected(sub, L"Value");
    }
    window.AddFinding(RowFor(key, L"Last", L"NotSelected"));
    key.DeleteKey(L"Vanished");
    window.RemoveEnabled = true;
    window.Status = L"before";
    const auto findings = window.Findings;
    const auto selected = window.Selected;

    try {
        command.Execute();
        ADD_FAILURE() << "no error";
    } catch (const base::EAppError& error) {
        EXPECT_EQ(error.Message(), L"Error opening registry key \\" + key.PathOf(L"Vanished"));
        EXPECT_EQ(Narrow(error.Notice()), "") << "nothing was left";
    }

    EXPECT_FALSE(key.ValueExists(L"First", L"Value"));
    EXPECT_TRUE(key.ValueExists(L"Last", L"Value"));
    EXPECT_EQ(window.Findings.size(), findings.size());
    EXPECT_EQ(window.Selected, selected);
    EXPECT_EQ(window.DetailClears, 0);
    EXPECT_EQ(window.Status, L"before");  // no rescan
    EXPECT_TRUE(window.RemoveEnabled);
    // The backup holds what could be read: both values that were there.
    const std::wstring backup = OnlyBackup();
    ASSERT_FALSE(backup.empty());
    const std::vector<BYTE> bytes = removal_test_support::ReadBytes(backup);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"\\First]"), std::wstring::npos);
    EXPECT_NE(text.find(L"\\Last]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"\\Vanished]"), std::wstring::npos);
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
        EXPECT_EQ(error.Message(), L"Error opening registry key \\" + key.PathOf(L"Vanished"));
        EXPECT_EQ(error.Notice(), LeftNotice(2));
    }
    EXPECT_EQ(Snapshot(key.Path()), before);
}

TEST_F(RemoveTest, ABackupThatCannotBeWrittenDeletesNothing) {
    folder.CreateFile(L"Blocker");
    const std::wstring blocked = folder.PathOf(L"Blocker\\Backups");
    TRemoveCommand blockedCommand{registry, window, scanner, blocked};
    key.SetString(L"K", L"Value", L"C:\\OrvaneGone\\x.exe");
    AddSelected(L"K", L"Value");
    window.RemoveEnabled = true;
    const TSnapshot before = Snapshot(key.Path());

    try {
        blockedCommand.Execute();
        ADD_FAILURE() << "no error";
    } catch (const base::EAppError& error) {
        SCOPED_TRACE(Narrow(error.Message()));
        EXPECT_EQ(error.Message().rfind(L"Could not write the backup file " + blocked + L"\\", 0),
                  0u);
        EXPECT_NE(error.Message().find(L".reg"), std::wstring::npos);
        const std::wstring tail = L"; nothing was removed";
        ASSERT_GT(error.Message().size(), tail.size());
        EXPECT_EQ(error.Message().substr(error.Message().size() - tail.size()), tail);
    }
    EXPECT_EQ(Snapshot(key.Path()), before);
    EXPECT_EQ(window.Findings.size(), 1u);
    EXPECT_TRUE(window.RemoveEnabled);
    EXPECT_EQ(window.DetailClears, 0);
}

TEST_F(RemoveTest, DoesNothingInsideAScan) {
    key.SetString(L"K", L"Value", L"C:\\OrvaneGone\\x.exe");
    bool pressed = false;
    window.OnPump = [&] {
        if (pressed) return;
        pressed = true;
        window.AddFinding(RowFor(key, L"K", L"Value"));
        std::fill(window.Selected.begin(), window.Selected.end(), true);
        command.Execute();
        scanner.Stop();
    };
    scanner.Start();

    ASSERT_TRUE(pressed);
    for (const auto& message : window.Messages)
        EXPECT_EQ(message.Kind, TMessageKind::mkInformation);
    EXPECT_TRUE(key.ValueExists(L"K", L"Value"));
    EXPECT_TRUE(RegFilesIn(backups).empty());
}

TEST_F(RemoveTest, EachBackupGetsItsOwnFile) {
    const SYSTEMTIME time{2026, 12, 2, 15, 19, 31, 44, 0};
    std::vector<std::wstring> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(removal::WriteBackupFile(backups, time,
                                                 L"Windows Registry Editor Version 5.00\r\n\r\n"));
    EXPECT_EQ(paths, (std::vector<std::wstring>{backups + L"\\2026-12-15 19-31-44.reg",
                                                backups + L"\\2026-12-15 19-31-44 (2).reg",
                                                backups + L"\\2026-12-15 19-31-44 (3).reg"}));
    EXPECT_EQ(removal_test_support::ReadBytes(paths[2]).size(), 2u + 40u * 2u);
}

}  // namespace
