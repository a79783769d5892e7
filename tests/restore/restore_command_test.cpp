/*
 * Runs the restore command against a scratch registry key and compares the registry before and
 * after. Each test writes a backup file, sets up what the registry holds now, executes the command
 * with a prompt that gives a fixed answer, and then checks the values, the questions, notices and
 * errors, and the backup that the command makes of what it replaces. The rule behind most cases is
 * that nothing is written until the whole file has been accepted, the conflicts have been answered
 * and the replaced values have been saved. Some tests reach outside the scratch key, and a guard
 * object removes those keys before and after.
 */
#include "restore/restore_command.h"

#include <gtest/gtest.h>

#include <vector>

#include "removal/backup_file.h"
#include "removal/reg_text.h"
#include "removal/removal_support.h"
#include "restore/backup_list.h"
#include "restore/reg_reader.h"
#include "scan/reg_key.h"
#include "support/scratch.h"
#include "base/current_user.h"
#include "base/system_message.h"

namespace {

using base::TMessage;
using base::TMessageId;
using removal::TBackupKey;
using namespace removal_test_support;
using restore::TRestoreAnswer;
using test_support::Narrow;

// Stands in for the user: gives the same answer to each question and records what it was asked and
// told, in order. Assigning a fresh one clears the records and sets the answer back to Yes.
class TScriptedPrompt final : public restore::IRestorePrompt {
public:
    TRestoreAnswer Answer = TRestoreAnswer::raYes;
    std::vector<TMessage> Questions, Notices, Errors;
    TRestoreAnswer Ask(const TMessage& question) override {
        Questions.push_back(question);
        return Answer;
    }
    void Inform(const TMessage& notice) override { Notices.push_back(notice); }
    void Error(const TMessage& error) override { Errors.push_back(error); }
};

// A table whose value writes fail for the name "Denied", as a key that
// refuses the user would.
LSTATUS WINAPI DenyOne(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size) {
    // The name is checked for null first, because the registry function accepts null for a key's
    // default value and a string cannot be built from it.
    if (name && std::wstring(name) == L"Denied") return ERROR_ACCESS_DENIED;
    return scan::SystemRegistryApi().SetValueEx(key, name, reserved, type, data, size);
}

// Adds a prompt and a way to write the backup to be restored. That file goes into the folder
// Source, apart from the folder where the command saves what it replaces, so the two can be
// counted separately.
class RestoreTest : public BackupScratchTest {
protected:
    RestoreTest() : BackupScratchTest(L"Restore", L"Backups") {}

    TScriptedPrompt prompt;
    // The backup to restore, written as Remove writes one.
    std::wstring Backup(const std::vector<TBackupKey>& keys, const std::wstring& text = {}) {
        // The time is fixed, which also fixes the name: 2026-12-15 19-31-44.reg. A text, when
        // given, is written in place of the keys, for files that the formatter would not produce.
        std::wstring path;
        DWORD error = 0;
        EXPECT_TRUE(removal::TryWriteBackupFile(
            folder.PathOf(L"Source"), SYSTEMTIME{2026, 12, 2, 15, 19, 31, 44, 0},
            text.empty() ? removal::FormatRegFile(keys) : text, path, error));
        return path;
    }
};

// Runs six states of a value against the three answers. Yes restores four and leaves one, No
// restores two and leaves three, and Cancel writes nothing, not even the values that have no
// conflict. The number fails under both Yes and No.
TEST_F(RestoreTest, EachValueByWhatTheRegistryHoldsNowAndEachAnswer) {
    const std::vector<BYTE> saved = BytesOf(L"C:\\Saved\\x.exe");
    const std::vector<BYTE> newer = BytesOf(L"C:\\Newer\\x.exe");
    struct TCase {
        const char* Why;
        std::wstring Sub;
        bool KeyThere, ValueThere;
        DWORD NowType;  // when the value is there
        std::vector<BYTE> NowData;
        // Whether the command must ask about this value. Two cases are marked, which is the count
        // in the expected question.
        bool Conflict;
    };
    const std::vector<TCase> cases = {
        {"absent: written back", L"Absent", true, false, 0, {}, false},
        {"key gone: made again", L"Gone\\Deeper", false, false, 0, {}, false},
        {"same type and data: nothing to do", L"Same", true, true, REG_SZ, saved, false},
        {"other data: a conflict", L"Data", true, true, REG_SZ, newer, true},
        {"other type: a conflict", L"Type", true, true, REG_EXPAND_SZ, saved, true},
        // Its backup would hold a number, which Restore refuses: it stays.
        {"a number now: never replaced", L"Number", true, true, REG_DWORD, {2, 0, 0, 0}, false},
    };
    const std::vector<std::pair<TRestoreAnswer, const char*>> answers = {
        {TRestoreAnswer::raYes, "Yes"},
        {TRestoreAnswer::raNo, "No"},
        {TRestoreAnswer::raCancel, "Cancel"}};
    std::vector<TBackupKey> file;
    // The file holds the same value V for each case, in a key of its own; only what the registry
    // holds differs.
    for (const TCase& c : cases) file.push_back({Full(c.Sub), {{L"V", {REG_SZ, saved}}}});
    const std::wstring path = Backup(file);
    for (const auto& [answer, name] : answers) {
        SCOPED_TRACE(name);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, key.Path().c_str());
        // Removes the backups of the previous answer, so the files counted at the end belong to
        // this one.
        test_support::RemoveTree(backups);
        key.CreateKey(L"");
        prompt = TScriptedPrompt{};
        prompt.Answer = answer;
        // What the registry held in the conflicting values, in the order of the file. After a Yes,
        // the command's own backup must hold exactly this.
        std::vector<TBackupKey> replaced;
        for (const TCase& c : cases) {
            if (c.KeyThere) key.CreateKey(c.Sub);
            if (c.ValueThere)
                removal_test_support::SetExact(key, c.Sub, L"V", c.NowType, c.NowData);
            if (c.Conflict) replaced.push_back({Full(c.Sub), {{L"V", {c.NowType, c.NowData}}}});
        }
        const TSnapshot before = Snapshot(key.Path());
        // The expected state starts from the actual one, so a change to any other value under the
        // scratch key shows up as a difference. Absent values are added for Yes and No, and
        // conflicting ones replaced for Yes.
        TSnapshot expected = before;
        if (answer != TRestoreAnswer::raCancel)
            for (const TCase& c : cases)
                if (!c.ValueThere || (c.Conflict && answer == TRestoreAnswer::raYes))
                    expected[EntryOf(c.Sub, L"V")] = {REG_SZ, saved};

        restore::TRestoreCommand(registry.Api(), prompt, path, backups).Execute();

        const TSnapshot after = Snapshot(key.Path());
        EXPECT_EQ(after, expected) << Difference(expected, after);
        // The question comes once for both conflicts together, whatever the answer is. The value
        // that is now a number is not counted in it.
        EXPECT_EQ(prompt.Questions,
                  std::vector<TMessage>{TMessage::Counted(TMessageId::miRestoreConflicts, 2)});
        EXPECT_TRUE(prompt.Errors.empty());
        // Restored and left vary with the answer, but the one failure and its reason do not. The
        // three counts add up to the six values of the file: 4, 1 and 1 for Yes, 2, 3 and 1 for
        // No.
        const auto summary = [](size_t restored, size_t left) {
            return std::vector<TMessage>{
                TMessage(TMessageId::miRestoreSummaryFailed,
                         {TMessage::Counted(TMessageId::miRestoreRestored, restored),
                          TMessage::Counted(TMessageId::miRestoreLeft, left),
                          TMessage::Counted(TMessageId::miRestoreFailed, 1,
                                            {TMessage(TMessageId::miRestoreOtherType)})})};
        };
        const std::vector<TMessage> notice = answer == TRestoreAnswer::raYes ? summary(4, 1)
                                             : answer == TRestoreAnswer::raNo
                                                 ? summary(2, 3)
                                                 : std::vector<TMessage>{};
        EXPECT_EQ(prompt.Notices, notice);
        // Yes saved exactly the values it replaced, before replacing them.
        const auto files = RegFilesIn(backups);
        // No replaces nothing and Cancel writes nothing, so neither leaves a backup.
        ASSERT_EQ(files.size(), answer == TRestoreAnswer::raYes ? 1u : 0u);
        if (files.empty()) continue;
        std::vector<TBackupKey> second;
        TMessage problem;
        ASSERT_TRUE(restore::ReadRegFile(files[0], second, problem))
            << test_support::Describe(problem);
        // Formatted text is compared because it shows names, types and data at once, and a
        // difference can be read in the failure message.
        EXPECT_EQ(removal::FormatRegFile(second), removal::FormatRegFile(replaced));
    }
}

TEST_F(RestoreTest, AValueThatCannotBeWrittenIsCountedWithItsReason) {
    // A copy of the system's table with one entry changed; the other registry calls still reach
    // the real registry.
    scan::TRegistryApi api = scan::SystemRegistryApi();
    api.SetValueEx = DenyOne;
    const std::vector<BYTE> data = BytesOf(L"C:\\Saved\\x.exe");
    // Neither value exists yet, so there is no conflict and no question. The refused one comes
    // first, to show that the command goes on to the next.
    const std::wstring path =
        Backup({{Full(L"K"), {{L"Denied", {REG_SZ, data}}, {L"Fine", {REG_SZ, data}}}}});

    restore::TRestoreCommand(api, prompt, path, backups).Execute();

    EXPECT_TRUE(prompt.Questions.empty());
    // The reason in the summary is the system's text for the code that the write returned.
    EXPECT_EQ(prompt.Notices,
              std::vector<TMessage>{
                  TMessage(TMessageId::miRestoreSummaryFailed,
                           {TMessage::Counted(TMessageId::miRestoreRestored, 1),
                            TMessage::Counted(TMessageId::miRestoreLeft, 0),
                            TMessage::Counted(TMessageId::miRestoreFailed, 1,
                                              {base::SystemMessage(ERROR_ACCESS_DENIED)})})});
    EXPECT_FALSE(key.ValueExists(L"K", L"Denied"));
    EXPECT_TRUE(key.ValueExists(L"K", L"Fine"));
}

TEST_F(RestoreTest, WithoutItsOwnBackupAYesReplacesNothing) {
    folder.CreateFile(L"Blocker");  // a file where the backup folder would be
    // A folder cannot be made below a path that is a file, so the command's own backup must fail.
    const std::wstring blocked = folder.PathOf(L"Blocker\\Backups");
    // Differs from the backup's data and so is a conflict, which the prompt answers with Yes by
    // default. That answer is what makes a backup necessary.
    key.SetString(L"K", L"Changed", L"C:\\Newer\\x.exe");
    const std::vector<BYTE> data = BytesOf(L"C:\\Saved\\x.exe");
    const std::wstring path =
        Backup({{Full(L"K"), {{L"Changed", {REG_SZ, data}}, {L"Absent", {REG_SZ, data}}}}});
    const TSnapshot before = Snapshot(key.Path());

    restore::TRestoreCommand(registry.Api(), prompt, path, blocked).Execute();

    // Not even the absent value is written, although it replaces nothing: the backup has to
    // succeed before the first write.
    EXPECT_EQ(Snapshot(key.Path()), before);
    // An ASSERT, because the next lines read the first error.
    ASSERT_EQ(prompt.Errors.size(), 1u);
    // The file it tried, in the folder it could not make, and the reason.
    const TMessage& error = prompt.Errors[0];
    SCOPED_TRACE(test_support::Describe(error));
    ASSERT_EQ(error.Id, TMessageId::miRestoreBackupNotWritten);
    ASSERT_EQ(error.Arguments.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this says that the path
    // begins with the blocked folder.
    EXPECT_EQ(error.Arguments[0].Text.rfind(blocked + L"\\", 0), 0u);
    EXPECT_FALSE(error.Arguments[1].Empty());
    EXPECT_TRUE(prompt.Notices.empty());
}

TEST_F(RestoreTest, ADamagedBackupWritesNothing) {
    // Would be a conflict if the file were accepted, so the absence of a question below shows that
    // the file is read to its end before the registry is compared.
    key.SetString(L"K", L"Changed", L"C:\\Newer\\x.exe");
    const std::vector<BYTE> data = BytesOf(L"C:\\Saved\\x.exe");
    const std::wstring whole = removal::FormatRegFile(
        {{Full(L"K"), {{L"Absent", {REG_SZ, data}}, {L"Changed", {REG_SZ, data}}}},
         {Full(L"Gone"), {{L"V", {REG_SZ, data}}}}});
    // Cut in the middle of its last value: everything before it is whole.
    const std::wstring path = Backup({}, whole.substr(0, whole.size() - 10));
    const TSnapshot before = Snapshot(key.Path());

    restore::TRestoreCommand(registry.Api(), prompt, path, backups).Execute();

    const TSnapshot after = Snapshot(key.Path());
    EXPECT_EQ(after, before) << Difference(before, after);
    EXPECT_EQ(prompt.Errors,
              std::vector<TMessage>{TMessage(
                  TMessageId::miRestoreUnreadable,
                  {L"2026-12-15 19-31-44.reg", TMessage(TMessageId::miRegEndsInLine, {L"8"})})});
    EXPECT_TRUE(prompt.Questions.empty());
    EXPECT_TRUE(prompt.Notices.empty());
    EXPECT_TRUE(RegFilesIn(backups).empty());
}

// Keys outside the scratch key that the tests below may make: removed
// before and after, so that a restore that wrongly wrote them leaves nothing.
class TMachineKeys {
public:
    TMachineKeys() { Remove(); }
    ~TMachineKeys() { Remove(); }
    // Not copyable, as the destructor of a copy would delete the keys while the test still uses
    // them.
    TMachineKeys(const TMachineKeys&) = delete;
    TMachineKeys& operator=(const TMachineKeys&) = delete;

    static constexpr const wchar_t* kService =
        L"SYSTEM\\CurrentControlSet\\Services\\OrvaneTestRestore";
    // The one place here where a restore is allowed to write, under HKEY_LOCAL_MACHINE\Software.
    static constexpr const wchar_t* kSoftware = L"Software\\OrvaneTest\\Restore";
    // Lies directly under HKEY_LOCAL_MACHINE. A check that compared just the first eight letters,
    // without the backslash or the end after them, would take it for a part of Software.
    static constexpr const wchar_t* kBesideSoftware = L"SoftwareOrvaneTest";
    static constexpr const wchar_t* kClasses = L"OrvaneTestRestore";
    static constexpr const wchar_t* kRootValue = L"OrvaneTestRestore";  // of HKLM itself

private:
    // Results are ignored: a key that is not there gives an error code and nothing else, so this
    // can run before anything was made.
    static void Remove() {
        for (const wchar_t* path : {kService, kSoftware, kBesideSoftware})
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path);
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kClasses);
        ::RegDeleteValueW(HKEY_LOCAL_MACHINE, kRootValue);
    }
};

// A key that must not be there (or, with a value's name, a value).
struct TTarget {
    HKEY Root;
    // Empty for the root itself, as in the case of a value written directly into
    // HKEY_LOCAL_MACHINE.
    std::wstring Path;
    // Empty when the key alone must not exist, so a key's default value cannot be asked for here.
    std::wstring Value;
};

// A key that cannot be opened counts as not there, whatever the reason. An empty path opens the
// root.
bool Exists(const TTarget& target) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(target.Root, target.Path.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS)
        return false;
    const bool there =
        target.Value.empty() || ::RegQueryValueExW(opened, target.Value.c_str(), nullptr, nullptr,
                                                   nullptr, nullptr) == ERROR_SUCCESS;
    ::RegCloseKey(opened);
    return there;
}

TMessage AtLine(TMessageId what, int line) { return TMessage(what, {std::to_wstring(line)}); }

// Each file is well formed but holds a type or a key that a backup never has. The command must
// refuse it whole, naming the line, and leave the registry, the prompt's questions and the backup
// folder untouched.
TEST_F(RestoreTest, AFileHoldingWhatNoBackupHoldsIsRefusedAtItsLineAndWritesNothing) {
    using enum TMessageId;
    const TMachineKeys machine;
    const std::wstring software = L"HKEY_LOCAL_MACHINE\\" + std::wstring(TMachineKeys::kSoftware);
    const scan::TRawValue text{REG_SZ, BytesOf(L"C:\\OrvaneTest\\x.exe")};
    const scan::TRawValue expand{REG_EXPAND_SZ, BytesOf(L"%SystemDrive%\\OrvaneTest\\x.exe")};
    // A file is laid out as: 1 the header, 2 a blank line, 3 the first key,
    // 4 its first value.
    struct TCase {
        const char* Why;
        std::vector<TBackupKey> File;
        TMessage Problem;
        // What a wrong restore would have made; none of it may exist afterwards.
        std::vector<TTarget> Targets;
    };
    // A key in the wrong place is reported at its own line, 3, before its values are looked at:
    // the service key also holds a number, on a later line, but the place is what is named. In the
    // last case the lines run 3 to 7 for the first key, 9 and 10 for the second, and 12 and 13 for
    // the third, with blank lines at 8 and 11.
    const std::vector<TCase> cases = {
        // A service: a program without rights has it installed by an elevated Restore.
        {"a service key of HKLM\\SYSTEM",
         {{L"HKEY_LOCAL_MACHINE\\" + std::wstring(TMachineKeys::kService),
           {{L"ImagePath", expand}, {L"Start", {REG_DWORD, {2, 0, 0, 0}}}}}},
         AtLine(miRegOutsideSoftware, 3),
         {{HKEY_LOCAL_MACHINE, TMachineKeys::kService, L""}}},
        {"a dword",
         {{Full(L"Dword"), {{L"V", {REG_DWORD, {2, 0, 0, 0}}}}}},
         AtLine(miRegNotString, 4),
         {{HKEY_CURRENT_USER, key.PathOf(L"Dword"), L""}}},
        {"a qword",
         {{Full(L"Qword"), {{L"V", {REG_QWORD, std::vector<BYTE>(8, 1)}}}}},
         AtLine(miRegNotString, 4),
         {{HKEY_CURRENT_USER, key.PathOf(L"Qword"), L""}}},
        // Wrapped over three lines: the value's first line is named.
        {"binary",
         {{Full(L"Binary"), {{L"V", {REG_BINARY, std::vector<BYTE>(60, 0xAB)}}}}},
         AtLine(miRegNotString, 4),
         {{HKEY_CURRENT_USER, key.PathOf(L"Binary"), L""}}},
        {"a multi-string",
         {{Full(L"Multi"), {{L"V", {REG_MULTI_SZ, BytesOf(std::wstring(L"a\0b\0", 4))}}}}},
         AtLine(miRegNotString, 4),
         {{HKEY_CURRENT_USER, key.PathOf(L"Multi"), L""}}},
        {"hex(ffffffff)",
         {{Full(L"Other"), {{L"V", {0xFFFFFFFF, {1}}}}}},
         AtLine(miRegNotString, 4),
         {{HKEY_CURRENT_USER, key.PathOf(L"Other"), L""}}},
        {"hex(0), REG_NONE",
         {{Full(L"None"), {{L"V", {REG_NONE, {}}}}}},
         AtLine(miRegNotString, 4),
         {{HKEY_CURRENT_USER, key.PathOf(L"None"), L""}}},
        {"HKEY_CLASSES_ROOT",
         {{L"HKEY_CLASSES_ROOT\\" + std::wstring(TMachineKeys::kClasses), {{L"V", text}}}},
         AtLine(miRegOtherRoot, 3),
         {{HKEY_CLASSES_ROOT, TMachineKeys::kClasses, L""}}},
        // Beside Software, its name beginning with it.
        {"HKEY_LOCAL_MACHINE\\SoftwareOrvaneTest",
         {{L"HKEY_LOCAL_MACHINE\\" + std::wstring(TMachineKeys::kBesideSoftware) + L"\\X",
           {{L"V", text}}}},
         AtLine(miRegOutsideSoftware, 3),
         {{HKEY_LOCAL_MACHINE, TMachineKeys::kBesideSoftware, L""}}},
        {"HKEY_LOCAL_MACHINE itself",
         {{L"HKEY_LOCAL_MACHINE", {{TMachineKeys::kRootValue, text}}}},
         AtLine(miRegOutsideSoftware, 3),
         {{HKEY_LOCAL_MACHINE, L"", TMachineKeys::kRootValue}}},
        // Good values in two areas first: none of them is written either. The
        // expandable string goes as hex(2) over three lines: the number is on 13.
        {"a number after good values",
         {{Full(L"Mixed"), {{L"Text", text}, {L"Expand", expand}}},
          {software + L"\\Mixed", {{L"Text", text}}},
          {Full(L"Mixed\\Later"), {{L"Number", {REG_DWORD, {1, 0, 0, 0}}}}}},
         AtLine(miRegNotString, 13),
         {{HKEY_CURRENT_USER, key.PathOf(L"Mixed"), L""},
          {HKEY_LOCAL_MACHINE, std::wstring(TMachineKeys::kSoftware) + L"\\Mixed", L""}}},
    };
    const std::wstring source = folder.PathOf(L"Source");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The folder is emptied for each case, because the list read from it at the end must hold
        // this case's file alone.
        test_support::RemoveTree(source);
        prompt = TScriptedPrompt{};
        const std::wstring path = Backup(c.File);

        restore::TRestoreCommand(registry.Api(), prompt, path, backups).Execute();

        EXPECT_EQ(prompt.Errors, std::vector<TMessage>{TMessage(
                                     miRestoreUnreadable, {restore::FileNameOf(path), c.Problem})});
        EXPECT_TRUE(prompt.Questions.empty());
        EXPECT_TRUE(prompt.Notices.empty());
        EXPECT_TRUE(RegFilesIn(backups).empty());
        for (const TTarget& target : c.Targets)
            EXPECT_FALSE(Exists(target)) << Narrow(target.Path) << " " << Narrow(target.Value);
        // The Backups window's list: there, but not readable, for the same reason.
        const std::vector<restore::TBackupListItem> listed = restore::ListBackups(source);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_FALSE(listed[0].Readable);
        EXPECT_EQ(listed[0].Problem, c.Problem);
    }
}

TEST_F(RestoreTest, StringsInTheAreasTheScanWalksAreRestoredWhole) {
    // This test does write below HKEY_LOCAL_MACHINE\Software, and the object's destructor removes
    // those keys even when an ASSERT leaves early.
    const TMachineKeys machine;
    // The user's own hive appears under this SID in HKEY_USERS, so the key written through it lies
    // in the scratch key and is seen under HKEY_CURRENT_USER too.
    const std::wstring sid = base::CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    const std::wstring software = std::wstring(TMachineKeys::kSoftware);
    const auto string = [](DWORD type, const std::wstring& text) {
        return scan::TRawValue{type, BytesOf(text)};
    };
    // Nine values in five keys: five in the first and one in each of the others. Software is
    // spelled in three ways, since registry names ignore case and the check on the area must do so
    // as well.
    const std::vector<TBackupKey> file = {
        {Full(L"User"),
         {{L"Text", string(REG_SZ, L"C:\\Gone\\a.exe")},
          {L"", string(REG_EXPAND_SZ, L"%SystemRoot%\\Gone")},  // the default value
          {L"Empty", string(REG_SZ, L"")},
          {L"Empty expand", string(REG_EXPAND_SZ, L"")},
          {L"No data", {REG_SZ, {}}}}},
        {L"HKEY_USERS\\" + sid + L"\\" + key.PathOf(L"Users"),
         {{L"Text", string(REG_SZ, L"C:\\Gone\\u.exe")}}},
        {L"HKEY_LOCAL_MACHINE\\" + software, {{L"Text", string(REG_SZ, L"C:\\Gone\\m.exe")}}},
        {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\OrvaneTest\\Restore\\Upper",
         {{L"Expand", string(REG_EXPAND_SZ, L"%ProgramFiles%\\Gone")}}},
        {L"HKEY_LOCAL_MACHINE\\sOfTwArE\\OrvaneTest\\Restore\\Mixed",
         {{L"Empty", string(REG_SZ, L"")}}},
    };
    const std::wstring path = Backup(file);

    restore::TRestoreCommand(registry.Api(), prompt, path, backups).Execute();

    // The text after the check is evaluated only when the check fails, so front is not called on
    // an empty list.
    EXPECT_TRUE(prompt.Errors.empty()) << test_support::Describe(prompt.Errors.front());
    EXPECT_TRUE(prompt.Questions.empty());
    // All nine restored, none left and none failed. None of them existed before, which is also why
    // no question was asked.
    EXPECT_EQ(prompt.Notices, std::vector<TMessage>{restore::RestoreSummary(9, 0, 0, {})});
    for (const TBackupKey& written : file) {
        scan::TRegKey reading;
        // Opened by the full name from the file, root included, so the values are looked for where
        // the backup says they belong.
        ASSERT_EQ(reading.Open(scan::SplitFullKeyName(written.Name), KEY_QUERY_VALUE),
                  ERROR_SUCCESS)
            << Narrow(written.Name);
        for (const removal::TBackupValue& value : written.Values) {
            scan::TRawValue now;
            ASSERT_EQ(reading.ReadValue(value.Name, now), ERROR_SUCCESS) << Narrow(value.Name);
            EXPECT_EQ(now.Type, value.Value.Type) << Narrow(value.Name);
            // Compares the bytes, which tells a value without data from an empty string that has
            // its terminator.
            EXPECT_EQ(now.Data, value.Value.Data) << Narrow(value.Name);
        }
    }
}

}  // namespace
