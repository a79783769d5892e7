#include "removal/remove_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "removal/backup_writer.h"
#include "removal_support.h"
#include "scan/reference_check.h"
#include "support/scratch.h"
#include "win32/app_error.h"

namespace {

using removal::SplitKeyCaption;
using removal::TRemoveCommand;
using removal_testing::Difference;
using removal_testing::EntryOf;
using removal_testing::RegFilesIn;
using removal_testing::RowFor;
using removal_testing::Snapshot;
using removal_testing::TSnapshot;
using scan::TMessageKind;
using testing_support::Narrow;
using testing_support::TRecordingWindow;
using testing_support::TScratchFolder;
using testing_support::TScratchKey;

TEST(SplitKeyCaption, GivesRootAndAbsolutePath) {
    struct TCase {
        const wchar_t* Text;
        HKEY Root;
        const wchar_t* Path;
    } cases[] = {
        // The three roots as the scan writes them; HKLM paths lack the backslash.
        {L"HKEY_CURRENT_USER: \\Software\\X", HKEY_CURRENT_USER, L"\\Software\\X"},
        {L"HKEY_USERS: \\.DEFAULT\\Control Panel", HKEY_USERS, L"\\.DEFAULT\\Control Panel"},
        {L"HKEY_LOCAL_MACHINE: Software\\X", HKEY_LOCAL_MACHINE, L"\\Software\\X"},
        // Only the first colon splits; the rest belongs to the path.
        {L"HKEY_CURRENT_USER: \\Software\\C:\\a: b", HKEY_CURRENT_USER, L"\\Software\\C:\\a: b"},
        // The character after the colon is skipped whatever it is.
        {L"HKEY_CURRENT_USER:x\\Software", HKEY_CURRENT_USER, L"\\Software"},
        // Nothing after the colon: the root itself.
        {L"HKEY_LOCAL_MACHINE: ", HKEY_LOCAL_MACHINE, L"\\"},
        {L"HKEY_LOCAL_MACHINE:", HKEY_LOCAL_MACHINE, L"\\"},
        // Root names match exactly and case-sensitively.
        {L"hkey_current_user: \\Software", nullptr, L"\\Software"},
        {L"HKEY_CURRENT_USER : \\Software", nullptr, L"\\Software"},
        {L"HKEY_CLASSES_ROOT: \\.txt", nullptr, L"\\.txt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        const removal::TKeyCaption caption = SplitKeyCaption(c.Text);
        EXPECT_EQ(caption.Root, c.Root);
        EXPECT_EQ(caption.Path, c.Path);
    }
}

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
    void AddSelected(const std::wstring& sub, const std::wstring& name) {
        window.AddFinding(RowFor(key, sub, name));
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
    ASSERT_EQ(ScratchNames(), (std::vector<std::wstring>{L"", L"Gone1", L"Gone2", L"Gone3", L"Gone4"}));
    std::vector<std::wstring> removed;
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
    EXPECT_EQ(window.Status, L"Number of invalid references: " + std::to_wstring(window.Findings.size()));
    EXPECT_EQ(RegFilesIn(backups).size(), 1u);
}

std::vector<BYTE> BytesOf(const std::wstring& text, bool terminated = true) {
    std::vector<BYTE> bytes((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}

TEST_F(RemoveTest, ImportingTheBackupRestoresEveryDeletedValue) {
    struct TCase {
        const wchar_t* Why;
        std::wstring Sub, Name;
        DWORD Type;
        std::vector<BYTE> Data;
    };
    std::vector<BYTE> odd = BytesOf(L"C:\\Gone\\odd.exe");
    odd.push_back(0x41);
    std::wstring longText;
    for (int i = 0; longText.size() < 6000; ++i) longText += L"C:\\Gone\\part" + std::to_wstring(i) + L";";
    std::vector<BYTE> binary(300);
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<BYTE>(i * 7);
    const DWORD number = 0xDEADBEEF;
    std::vector<BYTE> dword(sizeof number);
    std::memcpy(dword.data(), &number, sizeof number);
    const std::vector<TCase> cases = {
        {L"quotes and backslashes in name and data", L"Plain", L"Say \"hi\" \\ back\\",
         REG_SZ, BytesOf(L"C:\\Gone\\\"quoted\"\\x.exe\\")},
        {L"characters beyond ASCII", L"Grüße ключ", L"名前 ü", REG_SZ, BytesOf(L"C:\\Über\\файл 日本.exe")},
        {L"the default value", L"Plain", L"", REG_SZ, BytesOf(L"C:\\Gone\\default.exe")},
        {L"a key name with brackets, quotes and spaces", L"Sub [x] \"q\" = y", L"V", REG_SZ,
         BytesOf(L"C:\\Gone\\k.exe")},
        {L"expandable string", L"Plain", L"Expand", REG_EXPAND_SZ, BytesOf(L"%SystemRoot%\\x;C:\\Gone\\y.exe")},
        {L"no terminating NUL", L"Raw", L"Unterminated", REG_SZ, BytesOf(L"C:\\Gone\\a.exe", false)},
        {L"embedded NUL", L"Raw", L"EmbeddedNul", REG_SZ, BytesOf(std::wstring(L"C:\\Gone\\a.exe\0tail", 18))},
        {L"odd byte count", L"Raw", L"Odd", REG_SZ, odd},
        {L"line breaks and a tab", L"Raw", L"Lines", REG_SZ, BytesOf(L"C:\\Gone\\c.exe\r\nline2\n\tend")},
        {L"a line break in the name", L"Raw", L"Line\r\nName", REG_SZ, BytesOf(L"C:\\Gone\\n.exe")},
        {L"no data at all", L"Raw", L"Empty", REG_SZ, {}},
        {L"empty text", L"Raw", L"EmptyText", REG_SZ, BytesOf(L"")},
        {L"long text, wrapped", L"Long", L"LongString", REG_SZ, BytesOf(longText)},
        {L"long expandable text, wrapped", L"Long", L"LongExpand", REG_EXPAND_SZ, BytesOf(longText)},
        {L"long name before long hex data", L"Long", std::wstring(300, L'N'), REG_EXPAND_SZ, BytesOf(longText.substr(0, 500))},
        // Types a value may have taken since the scan listed it.
        {L"binary", L"Other", L"Binary", REG_BINARY, binary},
        {L"number", L"Other", L"Number", REG_DWORD, dword},
        {L"multi-string", L"Other", L"Multi", REG_MULTI_SZ, BytesOf(std::wstring(L"C:\\a\0C:\\b\0", 10))},
    };
    for (const TCase& c : cases) {
        key.SetRaw(c.Sub, c.Name, c.Type, c.Data.data(), static_cast<DWORD>(c.Data.size()));
        AddSelected(c.Sub, c.Name);
    }
    AddSelected(L"Plain", L"Expand");  // the same value twice: saved once
    AddSelected(L"PLAIN", L"expand");  // and a third time, spelt in another case
    // A row of the machine root, whose key texts lack the leading backslash.
    const std::wstring machineKey = L"Software\\OrvaneTest\\RemovalMachine";
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, machineKey.c_str());
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, machineKey.c_str(), L"Machine", REG_SZ,
                                L"C:\\Gone\\m.exe", sizeof L"C:\\Gone\\m.exe"),
              ERROR_SUCCESS);
    window.AddFinding(scan::TFinding{L"HKEY_LOCAL_MACHINE: " + machineKey, L"", L"Machine", L""});
    window.Selected.back() = true;
    const auto machineValue = [&] {
        removal_testing::TStoredValue value;
        value.Data.resize(64);
        DWORD size = 64;
        if (::RegGetValueW(HKEY_LOCAL_MACHINE, machineKey.c_str(), L"Machine", RRF_RT_ANY | RRF_NOEXPAND,
                           &value.Type, value.Data.data(), &size) != ERROR_SUCCESS)
            return removal_testing::TStoredValue{};
        value.Data.resize(size);
        return value;
    };
    const removal_testing::TStoredValue machineBefore = machineValue();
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
    const std::vector<BYTE> bytes = removal_testing::ReadBytes(backup);
    ASSERT_GE(bytes.size(), 2u);
    ASSERT_EQ(bytes[0], 0xFF);  // UTF-16LE byte-order mark
    ASSERT_EQ(bytes[1], 0xFE);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(text.rfind(L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + key.Path() +
                             L"\\Plain]\r\n",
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

    ASSERT_EQ(removal_testing::ImportRegFile(backup), 0u);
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
    } catch (const win32::EAppError& error) {
        EXPECT_EQ(error.Message(), L"Error opening registry key \\" + key.PathOf(L"Vanished"));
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
    const std::vector<BYTE> bytes = removal_testing::ReadBytes(backup);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"\\First]"), std::wstring::npos);
    EXPECT_NE(text.find(L"\\Last]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"\\Vanished]"), std::wstring::npos);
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
    } catch (const win32::EAppError& error) {
        SCOPED_TRACE(Narrow(error.Message()));
        EXPECT_EQ(error.Message().rfind(L"Could not write the backup file " + blocked + L"\\", 0), 0u);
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
    for (const auto& message : window.Messages) EXPECT_EQ(message.Kind, TMessageKind::mkInformation);
    EXPECT_TRUE(key.ValueExists(L"K", L"Value"));
    EXPECT_TRUE(RegFilesIn(backups).empty());
}

TEST_F(RemoveTest, EachBackupGetsItsOwnFile) {
    const SYSTEMTIME time{2026, 12, 2, 15, 19, 31, 44, 0};
    std::vector<std::wstring> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(removal::WriteBackupFile(backups, time, L"Windows Registry Editor Version 5.00\r\n\r\n"));
    EXPECT_EQ(paths, (std::vector<std::wstring>{backups + L"\\2026-12-15 19-31-44.reg",
                                                backups + L"\\2026-12-15 19-31-44 (2).reg",
                                                backups + L"\\2026-12-15 19-31-44 (3).reg"}));
    EXPECT_EQ(removal_testing::ReadBytes(paths[2]).size(), 2u + 40u * 2u);
}

}  // namespace
