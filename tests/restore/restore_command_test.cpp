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

using base::TMessage;
using base::TMessageId;
using removal::TBackupKey;
using namespace removal_test_support;
using restore::TRestoreAnswer;
using test_support::Narrow;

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
                  std::vector<TMessage>{TMessage::Counted(TMessageId::miRestoreConflicts, 2)});
        EXPECT_TRUE(prompt.Errors.empty());
        const auto summary = [](size_t restored, size_t left) {
            return std::vector<TMessage>{
                TMessage(TMessageId::miRestoreSummary,
                         {TMessage::Counted(TMessageId::miRestoreRestored, restored),
                          TMessage::Counted(TMessageId::miRestoreLeft, left)})};
        };
        const std::vector<TMessage> notice = answer == TRestoreAnswer::raYes ? summary(4, 1)
                                             : answer == TRestoreAnswer::raNo
                                                 ? summary(2, 3)
                                                 : std::vector<TMessage>{};
        EXPECT_EQ(prompt.Notices, notice);
        // Yes saved exactly the values it replaced, before replacing them.
        const auto files = RegFilesIn(backups);
        ASSERT_EQ(files.size(), answer == TRestoreAnswer::raYes ? 1u : 0u);
        if (files.empty()) continue;
        std::vector<TBackupKey> second;
        TMessage problem;
        ASSERT_TRUE(restore::ReadRegFile(files[0], second, problem))
            << test_support::Describe(problem);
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
    const std::wstring blocked = folder.PathOf(L"Blocker\\Backups");
    key.SetString(L"K", L"Changed", L"C:\\Newer\\x.exe");
    const std::vector<BYTE> data = BytesOf(L"C:\\Saved\\x.exe");
    const std::wstring path =
        Backup({{Full(L"K"), {{L"Changed", {REG_SZ, data}}, {L"Absent", {REG_SZ, data}}}}});
    const TSnapshot before = Snapshot(key.Path());

    restore::TRestoreCommand(registry, prompt, path, blocked).Execute();

    EXPECT_EQ(Snapshot(key.Path()), before);
    ASSERT_EQ(prompt.Errors.size(), 1u);
    // The file it tried, in the folder it could not make, and the reason.
    const TMessage& error = prompt.Errors[0];
    SCOPED_TRACE(test_support::Describe(error));
    ASSERT_EQ(error.Id, TMessageId::miRestoreBackupNotWritten);
    ASSERT_EQ(error.Arguments.size(), 2u);
    EXPECT_EQ(error.Arguments[0].Text.rfind(blocked + L"\\", 0), 0u);
    EXPECT_FALSE(error.Arguments[1].Empty());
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
    EXPECT_EQ(prompt.Errors,
              std::vector<TMessage>{TMessage(
                  TMessageId::miRestoreUnreadable,
                  {L"2026-12-15 19-31-44.reg", TMessage(TMessageId::miRegEndsInLine, {L"8"})})});
    EXPECT_TRUE(prompt.Questions.empty());
    EXPECT_TRUE(prompt.Notices.empty());
    EXPECT_TRUE(RegFilesIn(backups).empty());
}

}  // namespace
