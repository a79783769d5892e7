/*
 * Covers the list of backups and their removal to the recycle bin, on real files in scratch
 * folders. The first test writes backups through the same writer that Remove uses, then sets their
 * write times by hand, so that the expected order comes from those times and not from names or
 * creation. A damaged file must stay in the list with its problem instead of vanishing from it.
 */
#include "restore/backup_list.h"

#include <gtest/gtest.h>

#include "removal/backup_file.h"
#include "removal/reg_text.h"
#include "restore/recycle_bin.h"
#include "support/scratch.h"
#include "base/unique_handle.h"

namespace {

using test_support::Narrow;

// Sets the last write time to noon UTC on a day in June, so the year is the same in any time zone.
// It returns void because ASSERT needs that, and a failure in here does not stop the calling test.
void SetWriteTime(const std::wstring& path, WORD year, WORD day) {
    const SYSTEMTIME time{year, 6, 0, day, 12, 0, 0, 0};
    FILETIME fileTime;
    ASSERT_TRUE(::SystemTimeToFileTime(&time, &fileTime));
    base::UniqueFile file(
        ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &fileTime));
}

TEST(BackupList, NewestFirstWithEachFilesCount) {
    test_support::TScratchFolder folder(L"BackupList");
    // Four bytes: the letter x and its terminator in UTF-16.
    const scan::TRawValue value{REG_SZ, {'x', 0, 0, 0}};
    struct TFile {
        const char* Why;
        std::wstring Text;
        WORD Year, Day;  // its last write
    };
    const std::vector<TFile> files = {
        {"two values in two keys",
         removal::FormatRegFile(
             {{L"HKEY_CURRENT_USER\\A", {{L"x", value}}}, {L"HKEY_USERS\\B", {{L"y", value}}}}),
         2025, 1},
        {"newest, one value", removal::FormatRegFile({{L"HKEY_CURRENT_USER\\A", {{L"x", value}}}}),
         2026, 1},
        {"damaged", L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]", 2024, 1},
    };
    std::vector<std::wstring> paths;
    // The index becomes the seconds in the file name, giving 00, 01 and 02. The write times order
    // the files as 1, 0, 2, which matches neither direction of the names.
    for (size_t i = 0; i < files.size(); ++i) {
        std::wstring path;
        DWORD error = 0;
        ASSERT_TRUE(removal::TryWriteBackupFile(
            folder.Path(), SYSTEMTIME{2026, 1, 0, 1, 0, 0, static_cast<WORD>(i), 0}, files[i].Text,
            path, error));
        SetWriteTime(path, files[i].Year, files[i].Day);
        paths.push_back(path);
    }
    folder.CreateFile(L"notes.txt");  // not a backup

    const std::vector<restore::TBackupListItem> list = restore::ListBackups(folder.Path());

    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Path, paths[1]);
    EXPECT_EQ(list[1].Path, paths[0]);
    EXPECT_EQ(list[2].Path, paths[2]);
    EXPECT_EQ(list[0].FileName, L"2026-01-01 00-00-01.reg");
    EXPECT_TRUE(list[0].Readable);
    EXPECT_EQ(list[0].ValueCount, 1u);
    EXPECT_EQ(list[1].ValueCount, 2u);
    EXPECT_FALSE(list[2].Readable);
    EXPECT_EQ(list[2].Problem, base::TMessage(base::TMessageId::miRegEndsInLine, {L"3"}));
    for (const auto& item : list) EXPECT_EQ(item.Date, restore::LocalDateText(item.LastWrite));
    EXPECT_NE(list[0].Date.find(L"2026"), std::wstring::npos) << Narrow(list[0].Date);
    // A folder that does not exist gives an empty list and not an error.
    EXPECT_TRUE(restore::ListBackups(folder.PathOf(L"missing")).empty());
}

TEST(BackupList, ABackupGoesToTheRecycleBin) {
    test_support::TScratchFolder folder(L"Recycle");
    folder.CreateFile(L"old.reg");
    base::TMessage reason;
    EXPECT_TRUE(restore::MoveToRecycleBin(folder.PathOf(L"old.reg"), reason))
        << test_support::Describe(reason);
    EXPECT_EQ(::GetFileAttributesW(folder.PathOf(L"old.reg").c_str()), INVALID_FILE_ATTRIBUTES);
    // With nothing to move, the call must return false and fill in the reason.
    EXPECT_FALSE(restore::MoveToRecycleBin(folder.PathOf(L"missing.reg"), reason));
    EXPECT_FALSE(reason.Empty());
}

}  // namespace
