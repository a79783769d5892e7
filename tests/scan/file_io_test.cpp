#include "base/file_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "support/scratch.h"

namespace {

// A pipe that does not wait, which no one reads: a write takes what room
// its buffer has left and answers success for that much, the short write a
// full disk may give.
struct TFullPipe {
    base::UniqueHandle Read, Write;
    TFullPipe() {
        HANDLE read = nullptr, write = nullptr;
        EXPECT_TRUE(::CreatePipe(&read, &write, nullptr, 4096));
        Read.reset(read);
        Write.reset(write);
        DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        EXPECT_TRUE(::SetNamedPipeHandleState(write, &mode, nullptr, nullptr));
    }
};

TEST(FileIo, AShortWriteIsAFailure) {
    const std::string bytes(256 * 1024, 'x');
    {
        TFullPipe pipe;
        DWORD error = 0;
        EXPECT_FALSE(base::WriteAll(pipe.Write.get(), bytes.data(), bytes.size(), error));
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL));
    }
    // What fits is written whole, and nothing else.
    TFullPipe pipe;
    DWORD error = 0;
    EXPECT_TRUE(base::WriteAll(pipe.Write.get(), bytes.data(), 100, error));
    EXPECT_TRUE(base::WriteAll(pipe.Write.get(), bytes.data(), 0, error));
    std::string back(200, '\0');
    DWORD read = 0;
    EXPECT_TRUE(::ReadFile(pipe.Read.get(), back.data(), 200, &read, nullptr));
    EXPECT_EQ(back.substr(0, read), bytes.substr(0, 100));
}

// The first free name of the row, and no name tried past an error that a
// name taken does not explain.
TEST(FileIo, TheFirstFreeNumberedName) {
    test_support::TScratchFolder folder(L"FileIo");
    folder.CreateFile(L"1.txt");
    folder.CreateFile(L"2.txt");
    std::vector<std::wstring> tried;
    const auto in = [&](const std::wstring& where) {
        return [&tried, where](int attempt) {
            tried.push_back(where + L"\\" + std::to_wstring(attempt) + L".txt");
            return tried.back();
        };
    };
    base::UniqueFile file;
    std::wstring path;
    DWORD error = 0;
    ASSERT_TRUE(base::CreateNumberedFile(10, in(folder.Path()), file, path, error));
    EXPECT_EQ(path, folder.PathOf(L"3.txt"));
    EXPECT_EQ(tried.size(), 3u);
    file.reset();

    // Every name taken: the last one's error, with its name.
    tried.clear();
    EXPECT_FALSE(base::CreateNumberedFile(3, in(folder.Path()), file, path, error));
    EXPECT_TRUE(base::IsNameTaken(error)) << error;
    EXPECT_EQ(path, folder.PathOf(L"3.txt"));
    EXPECT_EQ(tried.size(), 3u);
    EXPECT_FALSE(file);

    // No such folder: the first name's error ends the row.
    tried.clear();
    EXPECT_FALSE(base::CreateNumberedFile(10, in(folder.PathOf(L"none")), file, path, error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(path, folder.PathOf(L"none\\1.txt"));
    EXPECT_EQ(tried.size(), 1u);
}

}  // namespace
