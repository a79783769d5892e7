// What Remove saves before it deletes: the backup folder, the backup file
// and its import.
#include "removal/remove_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "removal/backup.h"

#include "remove_command_fixture.h"

namespace {

using namespace removal_test_support;
using test_support::Narrow;

// Compares against the environment variable itself, so the test holds for whichever user runs it.
TEST(DefaultBackupFolder, LiesInTheLocalApplicationData) {
    wchar_t local[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    // Zero means the variable is missing or empty, and a result of MAX_PATH or more means the
    // buffer was too small. Past both checks, `length` counts the characters without the NUL.
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(removal::DefaultBackupFolder(), std::wstring(local, length) + L"\\Orvane\\Backups");
}
// Runs the full circle: store the values, snapshot them, remove the selected ones, inspect the
// backup's text, import it and snapshot again. The comparison of the two snapshots is what proves
// the backup complete; the text checks in between cover what an import would not reveal, such as
// duplicates and line lengths.
TEST_F(RemoveTest, ImportingTheBackupRestoresEveryDeletedValue) {
    struct TCase {
        const wchar_t* Why;
        std::wstring Sub, Name;
        DWORD Type;
        std::vector<BYTE> Data;  // stored exactly, whatever lies past it in memory
    };
    // The terminated path takes 32 bytes and the extra one makes 33. The half character lies after
    // the NUL, so the listed text is still the plain path.
    std::vector<BYTE> odd = BytesOf(L"C:\\Gone\\odd.exe");
    odd.push_back(0x41);
    std::wstring longText;
    for (int i = 0; longText.size() < 6000; ++i)
        longText += L"C:\\Gone\\part" + std::to_wstring(i) + L";";
    // The first case lies in "Plain" because the check on the file's opening expects that key's
    // section first.
    const std::vector<TCase> cases = {
        {L"quotes and backslashes in name and data", L"Plain", L"Say \"hi\" \\ back\\", REG_SZ,
         BytesOf(L"C:\\Gone\\\"quoted\"\\x.exe\\")},
        {L"characters beyond ASCII", L"Grüße ключ", L"名前 ü", REG_SZ,
         BytesOf(L"C:\\Über\\файл 日本.exe")},
        // Two values whose names a locale's upper case makes one (it takes a
        // Deseret letter, two code units, as one letter), the registry not (it
        // upper-cases each code unit alone).
        {L"a name beyond the Basic Multilingual Plane", L"Plain", L"\xD801\xDC28", REG_SZ,
         BytesOf(L"C:\\Gone\\small.exe")},
        {L"its upper case, another name", L"Plain", L"\xD801\xDC00", REG_SZ,
         BytesOf(L"C:\\Gone\\capital.exe")},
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
        // The registry gets the whole data while the row gets only what a scan would list. For the
        // embedded NUL that is 38 bytes stored against the 13 characters before the NUL, so a
        // backup made from the row's text would lose the tail.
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
    // sizeof counts the literal's NUL, so 14 characters are stored as 28 bytes. Writing below this
    // root normally needs elevated rights, and without them the test stops here.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, machineKey.c_str(), L"Machine", REG_SZ,
                                L"C:\\Gone\\m.exe", sizeof L"C:\\Gone\\m.exe"),
              ERROR_SUCCESS);
    window.AddFinding(scan::TFinding{
        {HKEY_LOCAL_MACHINE, L"\\" + machineKey}, {}, L"Machine", L"C:\\Gone\\m.exe", REG_SZ});
    window.Selected.back() = true;
    // Snapshot opens keys under HKEY_CURRENT_USER, so this value is read separately. A value that
    // cannot be read comes back as the default, REG_NONE without data, which is how its deletion
    // is recognized. The 64 bytes are ample for the 28 stored.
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
    // No row is added for this value, so it must survive and be the single entry left after the
    // removal.
    key.SetRaw(L"Plain", L"Unselected", REG_DWORD, &kept, sizeof kept);
    // Taken after the last write and before the command runs; a value stored later would look like
    // one the import added.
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
    // Skips the two bytes of the mark and halves the rest, as a wchar_t is two bytes here.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    // rfind with position 0 can match only at the very start, so this tests a prefix without
    // searching the file.
    EXPECT_EQ(text.rfind(L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" +
                             key.Path() + L"\\Plain]\r\n",
                         0),
              0u);
    // The first and the last match coincide when the name is not written twice. That the value is
    // there at all is shown by the import further down. The next two checks make sure the row in
    // another case added neither a value line nor a key section of its own.
    EXPECT_EQ(text.find(L"\"Expand\"="), text.rfind(L"\"Expand\"="));
    EXPECT_EQ(text.find(L"\"expand\"="), std::wstring::npos);
    EXPECT_EQ(text.find(L"\\PLAIN]"), std::wstring::npos);
    // Every line ends in CRLF; a wrapped line stays within 80 characters and
    // ends in ",\", and the next one starts with two spaces.
    size_t start = 0, wrapped = 0;
    // Carries over from one line to the next: it says whether the line before ended in a
    // continuation.
    bool continued = false;
    while (start < text.size()) {
        const size_t end = text.find(L"\r\n", start);
        ASSERT_NE(end, std::wstring::npos) << "unterminated last line";
        const std::wstring line = text.substr(start, end - start);
        SCOPED_TRACE(Narrow(line));
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos);
        // Must be tested before `continued` is set again for this line, as it still describes the
        // previous one.
        if (continued) {
            EXPECT_EQ(line.rfind(L"  ", 0), 0u);
        }
        // A quoted value ends in its closing quote and a key line in "]", so text ending in a
        // backslash is not taken for a continuation.
        continued = line.size() >= 2 && line.compare(line.size() - 2, 2, L",\\") == 0;
        if (continued) {
            ++wrapped;
            // The 300-character name stands before its first hex byte, where no wrap is possible,
            // so that line exceeds 80 characters by necessity. Its continuation lines are short
            // and are held to the limit.
            if (line.size() < 300) {
                EXPECT_LE(line.size(), 80u);
            }
        }
        start = end + 2;
    }
    // Guards against the checks above passing because nothing wrapped. The long expandable text
    // alone has over 12000 bytes, and at three characters a byte an 80-character line holds at
    // most 26, which makes more than 400 lines.
    EXPECT_GT(wrapped, 200u);
    // The last value's line end is followed by an empty line that closes its section.
    EXPECT_EQ(text.substr(text.size() - 4), L"\r\n\r\n");

    ASSERT_EQ(removal_test_support::ImportRegFile(backup), 0u);
    // The importers complete a string that lacks its terminating NUL; every
    // other value comes back exactly as it was.
    TSnapshot expected = before;
    auto& unterminated = expected[EntryOf(L"Raw", L"Unterminated")].Data;
    // One NUL character: the 26 stored bytes come back as 28.
    unterminated.insert(unterminated.end(), {0, 0});
    const TSnapshot restored = Snapshot(key.Path());
    EXPECT_EQ(restored, expected) << Difference(expected, restored);
    // The snapshots do not reach this root, so its value is compared on its own.
    EXPECT_EQ(machineValue(), machineBefore);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, machineKey.c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, machineKey.c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\OrvaneTest");
}

// Passing the same time three times forces a name collision, which must be resolved by numbering
// and not by overwriting.
TEST_F(RemoveTest, EachBackupGetsItsOwnFile) {
    // The third field is the day of the week, so the date is the 15th; the 2 does not appear in
    // the file names.
    const SYSTEMTIME time{2026, 12, 2, 15, 19, 31, 44, 0};
    std::vector<std::wstring> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(removal::WriteBackupFile(backups, time,
                                                 L"Windows Registry Editor Version 5.00\r\n\r\n"));
    EXPECT_EQ(paths, (std::vector<std::wstring>{backups + L"\\2026-12-15 19-31-44.reg",
                                                backups + L"\\2026-12-15 19-31-44 (2).reg",
                                                backups + L"\\2026-12-15 19-31-44 (3).reg"}));
    // The mark takes 2 bytes and the text 40 characters, 36 for the heading and 4 for the two line
    // ends: 82 bytes, with no terminating NUL written.
    EXPECT_EQ(removal_test_support::ReadBytes(paths[2]).size(), 2u + 40u * 2u);
}

}  // namespace
