// The key type's opens, writes and whole reads, on the real registry;
// failures the registry will not give on demand come from a table that
// fails them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scan/reg_key.h"
#include "scan/registry_cursor.h"
#include "support/scratch.h"
#include "base/unique_handle.h"

namespace {

using scan::TRawValue;
using scan::TRegistryCursor;
using scan::TRegKey;
using test_support::Narrow;
using test_support::TScratchKey;

std::vector<BYTE> Utf16(const std::wstring& text) {  // exactly these characters
    std::vector<BYTE> bytes(text.size() * sizeof(wchar_t));
    if (!bytes.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// The value as the registry holds it, read without the cursor; type REG_NONE
// with no data when it is not there.
TRawValue Stored(const std::wstring& path, const std::wstring& name) {
    base::UniqueHkey key;
    TRawValue value;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (::RegQueryValueExW(key.get(), name.c_str(), nullptr, &value.Type, nullptr, &size) !=
        ERROR_SUCCESS)
        return TRawValue{};
    value.Data.resize(size);
    ::RegQueryValueExW(key.get(), name.c_str(), nullptr, &value.Type, value.Data.data(), &size);
    return value;
}

bool KeyExists(const std::wstring& path) {
    base::UniqueHkey key;
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()) ==
           ERROR_SUCCESS;
}

// The system's table with its writes answering `failure` instead.
LSTATUS failure = ERROR_ACCESS_DENIED;
LSTATUS WINAPI FailCreate(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                          LPDWORD) {
    return failure;
}
LSTATUS WINAPI FailSet(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) { return failure; }
const scan::TRegistryApi& FailingWrites() {
    static const scan::TRegistryApi api = [] {
        scan::TRegistryApi table = scan::SystemRegistryApi();
        table.CreateKeyEx = FailCreate;
        table.SetValueEx = FailSet;
        return table;
    }();
    return api;
}

class RegistryWritesTest : public ::testing::Test {
protected:
    TScratchKey scratch{L"Writes"};
    std::wstring abs = L"\\" + scratch.Path();

    // The scratch key's `sub` below HKEY_CURRENT_USER.
    scan::TRegistryKey At(const std::wstring& sub) const {
        return {HKEY_CURRENT_USER, sub.empty() ? abs : abs + L"\\" + sub};
    }
};

TEST_F(RegistryWritesTest, CreateKeyMakesEveryMissingKeyAndStandsOnIt) {
    TRegKey key;
    EXPECT_FALSE(key.IsOpen());
    ASSERT_EQ(key.Create(At(L"New\\Deeper")), ERROR_SUCCESS);
    EXPECT_TRUE(KeyExists(scratch.PathOf(L"New\\Deeper")));
    EXPECT_EQ(key.Where().Root, HKEY_CURRENT_USER);
    EXPECT_EQ(Narrow(key.Where().Path), Narrow(abs + L"\\New\\Deeper"));
    // An existing key opens; its path may be given without the leading "\".
    ASSERT_EQ(key.Create({HKEY_CURRENT_USER, scratch.PathOf(L"New\\Deeper\\Deepest")}),
              ERROR_SUCCESS);
    EXPECT_EQ(Narrow(key.Where().Path), Narrow(abs + L"\\New\\Deeper\\Deepest"));
    ASSERT_EQ(key.Create(At(L"New")), ERROR_SUCCESS);
    EXPECT_TRUE(KeyExists(scratch.PathOf(L"New\\Deeper\\Deepest")));

    // Open never creates: a missing key answers so, and nothing moves.
    EXPECT_EQ(key.Open(At(L"Missing"), KEY_READ), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(KeyExists(scratch.PathOf(L"Missing")));
    EXPECT_EQ(Narrow(key.Where().Path), Narrow(abs + L"\\New"));

    // A path longer than one call takes is made a stretch at a time.
    std::wstring deep;
    while (deep.size() < 20000) deep += L"\\" + std::wstring(200, L'k');
    ASSERT_EQ(key.Create({HKEY_CURRENT_USER, abs + deep}), ERROR_SUCCESS);
    ASSERT_EQ(key.WriteValue(L"Bottom", TRawValue{REG_DWORD, {1, 0, 0, 0}}), ERROR_SUCCESS);
    TRegistryCursor walker;
    ASSERT_TRUE(walker.OpenKey(abs + deep));
    TRegKey reader;
    ASSERT_EQ(reader.Open({HKEY_CURRENT_USER, abs + deep}, KEY_READ), ERROR_SUCCESS);
    TRawValue bottom;
    EXPECT_EQ(reader.ReadValue(L"Bottom", bottom), ERROR_SUCCESS);
    EXPECT_EQ(bottom.Data, std::vector<BYTE>({1, 0, 0, 0}));
}

TEST_F(RegistryWritesTest, WriteValueStoresExactlyTheGivenBytes) {
    // Zeros lie just past the given bytes, as the system's call looks there.
    std::vector<BYTE> unterminated = Utf16(std::wstring(L"ab\0", 3));
    unterminated.resize(4);
    std::vector<BYTE> odd = Utf16(std::wstring(L"a\0", 2));
    odd.resize(3);
    struct TCase {
        const char* Why;
        std::wstring Name;
        TRawValue Value;
    };
    const std::vector<TCase> cases = {
        {"terminated text", L"Sz", {REG_SZ, Utf16(std::wstring(L"C:\\x\0", 5))}},
        {"text without its NUL, a NUL beyond it", L"Unterminated", {REG_SZ, unterminated}},
        {"an odd byte count", L"Odd", {REG_EXPAND_SZ, odd}},
        {"no data", L"Empty", {REG_SZ, {}}},
        {"the default value, expandable", L"", {REG_EXPAND_SZ, Utf16(std::wstring(L"%A%\0", 4))}},
        {"a multi-string", L"Multi", {REG_MULTI_SZ, Utf16(std::wstring(L"a\0b\0\0", 5))}},
        {"a number", L"Dword", {REG_DWORD, {1, 2, 3, 4}}},
        {"binary larger than a first read", L"Big", {REG_BINARY, std::vector<BYTE>(70000, 0x5A)}},
        {"a type beyond the named ones", L"Odd \"name\" = \\", {0x12345, {9}}},
    };
    TRegKey key;
    ASSERT_EQ(key.Create(At(L"Values")), ERROR_SUCCESS);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        ASSERT_EQ(key.WriteValue(c.Name, c.Value), ERROR_SUCCESS);
        const TRawValue stored = Stored(scratch.PathOf(L"Values"), c.Name);
        EXPECT_EQ(stored.Type, c.Value.Type);
        EXPECT_EQ(stored.Data, c.Value.Data);
        TRawValue read;
        ASSERT_EQ(key.ReadValue(c.Name, read), ERROR_SUCCESS);
        EXPECT_EQ(read.Type, c.Value.Type);
        EXPECT_EQ(read.Data, c.Value.Data);
    }
    // Another write replaces the value whole.
    ASSERT_EQ(key.WriteValue(L"Big", TRawValue{REG_SZ, Utf16(std::wstring(L"x\0", 2))}),
              ERROR_SUCCESS);
    EXPECT_EQ(Stored(scratch.PathOf(L"Values"), L"Big").Data, Utf16(std::wstring(L"x\0", 2)));
}

TEST_F(RegistryWritesTest, ReadValueTellsGoneFromUnreadableAndReadsCountedNames) {
    scratch.SetString(L"K", L"Where", L"prefix");
    const std::wstring hidden(L"Where\0x", 7);
    const std::vector<BYTE> hiddenData = {1, 2, 3};
    scratch.SetCounted(L"K", hidden, REG_BINARY, hiddenData.data(), 3);
    TRegKey key;
    TRawValue value{REG_DWORD, {7}};
    EXPECT_EQ(key.ReadValue(L"Where", value), ERROR_INVALID_HANDLE);  // no key open
    ASSERT_EQ(key.Open(At(L"K")), ERROR_SUCCESS);
    EXPECT_EQ(key.ReadValue(L"Missing", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(value.Type, static_cast<DWORD>(REG_DWORD));    // untouched on failure
    ASSERT_EQ(key.ReadValue(hidden, value), ERROR_SUCCESS);  // not its prefix namesake
    EXPECT_EQ(value.Type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(value.Data, hiddenData);
    EXPECT_EQ(key.ReadValue(hidden + L"y", value), ERROR_FILE_NOT_FOUND);
    // A NUL in the name cannot be written by a terminated name.
    EXPECT_EQ(key.WriteValue(hidden, TRawValue{REG_BINARY, {}}), ERROR_INVALID_NAME);
    EXPECT_EQ(Stored(scratch.PathOf(L"K"), L"Where").Data,
              Utf16(std::wstring(L"prefix\0", 7)));  // the namesake stays
    // The key deleted under the open handle: its values are gone.
    scratch.DeleteKey(L"K");
    EXPECT_EQ(key.ReadValue(L"Where", value), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryWritesTest, AFailedWriteAnswersItsReasonAndChangesNothing) {
    scratch.SetString(L"K", L"V", L"before");
    TRegKey key;
    ASSERT_EQ(key.Open(At(L"K")), ERROR_SUCCESS);
    // A key opened to look at refuses writes.
    ASSERT_EQ(key.Open(At(L"K"), KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(key.WriteValue(L"V", TRawValue{REG_DWORD, {1, 0, 0, 0}}), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Stored(scratch.PathOf(L"K"), L"V").Type, static_cast<DWORD>(REG_SZ));

    TRegKey failing(FailingWrites());
    ASSERT_EQ(failing.Open(At(L"K")), ERROR_SUCCESS);
    failure = ERROR_ACCESS_DENIED;
    EXPECT_EQ(failing.Create(At(L"K\\New")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Narrow(failing.Where().Path), Narrow(abs + L"\\K"));  // still there
    failure = ERROR_DISK_FULL;
    EXPECT_EQ(failing.WriteValue(L"V", TRawValue{REG_DWORD, {1, 0, 0, 0}}), ERROR_DISK_FULL);
    EXPECT_FALSE(KeyExists(scratch.PathOf(L"K\\New")));
    EXPECT_EQ(Stored(scratch.PathOf(L"K"), L"V").Type, static_cast<DWORD>(REG_SZ));
}

}  // namespace
