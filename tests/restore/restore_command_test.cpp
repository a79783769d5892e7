#include "restore/restore_command.h"

#include <gtest/gtest.h>

#include <vector>

#include "removal/backup_file.h"
#include "removal/reg_text.h"
#include "removal/removal_support.h"
#include "restore/reg_reader.h"
#include "support/scratch.h"
#include "base/system_message.h"

namespace {

using removal::TBackupKey;
using namespace removal_test_support;
using restore::TRestoreAnswer;
using test_support::Narrow;

class TScriptedPrompt final : public restore::IRestorePrompt {
public:
    TRestoreAnswer Answer = TRestoreAnswer::raYes;
    std::vector<std::wstring> Questions, Notices, Errors;
    TRestoreAnswer Ask(const std::wstring& question) override {
        Questions.push_back(question);
        return Answer;
    }
    void Inform(const std::wstring& text) override { Notices.push_back(text); }
    void Error(const std::wstring& text) override { Errors.push_back(text); }
};

// A table whose value writes fail for the name "Denied", as a key that
// refuses the user would.
LSTATUS WINAPI DenyOne(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size) {
    if (name && std::wstring(name) == L"Denied") return ERROR_ACCESS_DENIED;
    return scan::SystemRegistryApi().SetValueEx(key, name, reserved, type, data, size);
}

class RestoreTest : public BackupScratchTest {
protected:
    RestoreTest() : BackupScratchTest(L"Restore", L"Backups") {}

    TScriptedPrompt prompt;
    // The backup to restore, written as Remove writes one.
    std::wstring Backup(const std::vector<TBackupKey>& keys, const std::wstring& text = {}) {
        std::wstring path;
        DWORD error = 0;
        EXPECT_TRUE(removal::TryWriteBackupFile(
            folder.PathOf(L"Source"), SYSTEMTIME{2026, 12, 2, 15, 19, 31, 44, 0},
            text.empty() ? removal::FormatRegFile(keys) : text, path, error));
        return path;
    }
};

TEST_F(RestoreTest, EachValueByWhatTheRegistryHoldsNowAndEachAnswer) {
    const std::vector<BYTE> saved = BytesOf(L"C:\\Saved\\x.exe");
    const std::vector<BYTE> newer = BytesOf(L"C:\\Newer\\x.exe");
    struct TCase {
        const char* Why;
        std::wstring Sub;
        bool KeyThere, ValueThere;
        DWORD NowType;  // when the value is there
        std::vector<BYTE> NowData;
        bool Conflict;
    };
    const std::vector<TCase> cases = {
        {"absent: written back", L"Absent", true, false, 0, {}, false},
        {"key gone: made again", L"Gone\\Deeper", false, false, 0, {}, false},
        {"same type and data: nothing to do", L"Same", true, true, REG_SZ, saved, false},
        {"other data: a conflict", L"Data", true, true, REG_SZ, newer, true},
        {"other type: a conflict", L"Type", true, true, REG_EXPAND_SZ, saved, true},
    };
    const std::vector<std::pair<TRestoreAnswer, const char*>> answers = {
        {TRestoreAnswer::raYes, "Yes"},
        {TRestoreAnswer::raNo, "No"},
        {TRestoreAnswer::raCancel, "Cancel"}};
    std::vector<TBackupKey> file;
    for (const TCase& c : cases) file.push_back({Full(c.Sub), {{L"V", {REG_SZ, saved}}}});
    const std::wstring path = Backup(file);
    for (const auto& [answer, name] : answers) {
        SCOPED_TRACE(name);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, key.Path().c_str());
        test_support::RemoveTree(backups);
        key.CreateKey(L"");
        prompt = TScriptedPrompt{};
        prompt.Answer = answer;
        std::vector<TBackupKey> replaced;
        for (const TCase& c : cases) {
            if (c.KeyThere) key.CreateKey(c.Sub);
            if (c.ValueThere)
                removal_test_support::SetExact(key, c.Sub, L"V", c.NowType, c.NowData);
            if (c.Conflict) replaced.push_back({Full(c.Sub), {{L"V", {c.NowType, c.NowData}}}});
        }
        const TSnapshot before = Snapshot(key.Path());
        TSnapshot expected = before;
        if (answer != TRestoreAnswer::raCancel)
            for (const TCase& c : cases)
                if (!c.ValueThere || (c.Conflict && answer == TRestoreAnswer::raYes))
                    expected[EntryOf(c.Sub, L"V")] = {REG_SZ, saved};

        restore::TRestoreCommand(registry, prompt, path, backups).Execute();

        const TSnapshot after = Snapshot(key.Path());
        EXPECT_EQ(after, expected) << Difference(expected, after);
        EXPECT_EQ(prompt.Questions,
                  std::vector<std::wstring>{L"2 of these values were changed after the backup was "
                                            L"made. Replace them with the backup's data?"});
        EXPECT_TRUE(prompt.Errors.empty());
        const std::vector<std::wstring> notice =
            answer == TRestoreAnswer::raYes  ? std::vector<std::wstring>{L"4 values were restored, "
                                                                        L"1 was left as it is."}
            : answer == TRestoreAnswer::raNo ? std::vector<std::wstring>{L"2 values were restored, "
                                                                        L"3 were left as they are."}
                                             : std::vector<std::wstring>{};
        EXPECT_EQ(prompt.Notices, notice);
        // Yes saved exactly the values it replaced, before replacing them.
        const auto files = RegFilesIn(backups);
        ASSERT_EQ(files.size(), answer == TRestoreAnswer::raYes ? 1u : 0u);
        if (files.empty()) continue;
        std::vector<TBackupKey> second;
        std::wstring problem;
        ASSERT_TRUE(restore::ReadRegFile(files[0], second, problem)) << Narrow(problem);
        EXPECT_EQ(removal::FormatRegFile(second), removal::FormatRegFile(replaced));
    }
}

TEST_F(RestoreTest, AValueThatCannotBeWrittenIsCountedWithItsReason) {
    scan::TRegistryApi api = scan::SystemRegistryApi();
    api.SetValueEx = DenyOne;
    scan::TRegistryCursor denying(api);
    const std::vector<BYTE> data = BytesOf(L"C:\\Saved\\x.exe");
    const std::wstring path =
        Backup({{Full(L"K"), {{L"Denied", {REG_SZ, data}}, {L"Fine", {REG_SZ, data}}}}});

    restore::TRestoreCommand(denying, prompt, path, backups).Execute();

    EXPECT_TRUE(prompt.Questions.empty());
    EXPECT_EQ(prompt.Notices,
              std::vector<std::wstring>{L"1 value was restored, 0 were left as they are. 1 could "
                                        L"not be written: " +
                                        base::SystemMessage(ERROR_ACCESS_DENIED) + L"."});
    EXPECT_FALSE(key.ValueExists(L"K", L"Denied"));
    EXPECT_TRUE(key.ValueExists(L"K", L"Fine"));
}

TEST_F(RestoreTest, WithoutItsOwnBackupAYesReplacesNothing) {
    folder.CreateFile(L"Blocker");  // a file where the backup folder would be
    const std::wstring blocked = folder.PathOf(L"Blocker\\Backups");
    key.SetString(L"K", L"Changed", L"C:\\Newer\\x.exe");
    const std::vector<BYTE> data = BytesOf(L"C:\\Saved\\x.exe");
    const std::wstring path =
        Backup({{Full(L"K"), {{L"Changed", {REG_SZ, data}}, {L"Absent", {REG_SZ, data}}}}});
    const TSnapshot before = Snapshot(key.Path());

    restore::TRestoreCommand(registry, prompt, path, blocked).Execute();

    EXPECT_EQ(Snapshot(key.Path()), before);
    ASSERT_EQ(prompt.Errors.size(), 1u);
    EXPECT_EQ(prompt.Errors[0].rfind(L"Could not write the backup file " + blocked + L"\\", 0), 0u)
        << Narrow(prompt.Errors[0]);
    const std::wstring tail = L"; nothing was restored.";
    EXPECT_EQ(prompt.Errors[0].substr(prompt.Errors[0].size() - tail.size()), tail);
    EXPECT_TRUE(prompt.Notices.empty());
}

TEST_F(RestoreTest, ADamagedBackupWritesNothing) {
    key.SetString(L"K", L"Changed", L"C:\\Newer\\x.exe");
    const std::vector<BYTE> data = BytesOf(L"C:\\Saved\\x.exe");
    const std::wstring whole = removal::FormatRegFile(
        {{Full(L"K"), {{L"Absent", {REG_SZ, data}}, {L"Changed", {REG_SZ, data}}}},
         {Full(L"Gone"), {{L"V", {REG_SZ, data}}}}});
    // Cut in the middle of its last value: everything before it is whole.
    const std::wstring path = Backup({}, whole.substr(0, whole.size() - 10));
    const TSnapshot before = Snapshot(key.Path());

    restore::TRestoreCommand(registry, prompt, path, backups).Execute();

    const TSnapshot after = Snapshot(key.Path());
    EXPECT_EQ(after, before) << Difference(before, after);
    EXPECT_EQ(prompt.Errors, std::vector<std::wstring>{
                                 L"The backup 2026-12-15 19-31-44.reg cannot be read: the file "
                                 L"ends inside a line, line 8. Nothing was restored."});
    EXPECT_TRUE(prompt.Questions.empty());
    EXPECT_TRUE(prompt.Notices.empty());
    EXPECT_TRUE(RegFilesIn(backups).empty());
}

}  // namespace
