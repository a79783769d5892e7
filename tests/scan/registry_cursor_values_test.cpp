// Listing, reading and deleting what a key holds through the cursor.
#include "scan/registry_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <winternl.h>

#include "registry_cursor_fixture.h"
#include "scan/reg_key.h"
#include "base/app_error.h"

using scan::TRegDataType;
using scan::TRegistryCursor;
using scan_test_support::CursorTest;
using test_support::Narrow;

namespace {

TEST_F(CursorTest, KeyNames) {
    // 255 characters is the longest name a registry key can have, so a listing buffer without room
    // for the NUL as well would miss this one.
    const std::wstring longest(255, L'k');
    const std::vector<std::wstring> subs = {L"plain", L"with space", L"Пример", L"日本語", longest};
    for (const auto& sub : subs) FScratch.CreateKey(L"A\\B\\" + sub);

    TRegistryCursor cursor;
    // Starts filled, so an empty result shows that the call clears the list even when there is
    // nothing to read.
    std::vector<std::wstring> names = {L"left over"};
    cursor.GetKeyNames(names);  // no key open
    EXPECT_TRUE(names.empty());

    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A\\B"));
    names = {L"left over"};
    cursor.GetKeyNames(names);
    // The order in which the registry lists subkeys is not part of what is tested, so both sides
    // are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> expected = subs;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // A relative open, from A\B to A\B\plain. The list still holds the five names from above, so
    // it has to be emptied here as well.
    ASSERT_TRUE(cursor.OpenKey(L"plain"));  // a key without subkeys
    cursor.GetKeyNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(CursorTest, ValueNamesWithTypes) {
    // 16,383 characters is the longest value name the registry takes.
    const std::wstring longName(16383, L'v');
    const DWORD number = 7;
    const BYTE bytes[] = {1, 2, 3};
    // The written \0 ends the second string and the literal's own NUL ends the list. sizeof counts
    // both, so the stored data is a well-formed multi-string.
    const wchar_t multi[] = L"C:\\a\0C:\\b\0";
    FScratch.SetString(L"A\\B", L"", L"C:\\default");
    FScratch.SetString(L"A\\B", L"Expand", L"%SystemRoot%", REG_EXPAND_SZ);
    FScratch.SetRaw(L"A\\B", L"Number", REG_DWORD, &number, sizeof number);
    FScratch.SetRaw(L"A\\B", L"Bytes", REG_BINARY, bytes, sizeof bytes);
    FScratch.SetRaw(L"A\\B", L"Multi", REG_MULTI_SZ, multi, sizeof multi);
    FScratch.SetString(L"A\\B", L"Имя", L"значение");
    FScratch.SetString(L"A\\B", longName, L"long name");
    // sizeof stores all 12 bytes, the inner NUL and what follows it included. The listing is
    // expected to stop at that NUL and give "ab".
    const wchar_t cut[] = L"ab\0cd";
    FScratch.SetRaw(L"A\\B", L"Cut", REG_SZ, cut, sizeof cut);
    // Seven bytes in little-endian UTF-16: three whole characters and a spare byte, with no NUL.
    // The spare byte has to be dropped, not read as part of a fourth character.
    const char oddNoNul[] = {'a', 0, 'b', 0, 'c', 0, 'd'};  // "abc" and half a character
    FScratch.SetRaw(L"A\\B", L"OddNoNul", REG_SZ, oddNoNul, sizeof oddNoNul);

    struct TExpected {
        TRegDataType Type;
        std::wstring Data;  // for string types
    };
    // Ten entries: the nine written above and the fixture's own "Where". A multi-string is
    // expected as rdUnknown, so it counts as no string type below.
    const std::map<std::wstring, TExpected> expected = {
        {L"", {TRegDataType::rdString, L"C:\\default"}},  // the default value
        {L"Where", {TRegDataType::rdString, L"A\\B"}},
        {L"Expand", {TRegDataType::rdExpandString, L"%SystemRoot%"}},
        {L"Number", {TRegDataType::rdInteger, L""}},
        {L"Bytes", {TRegDataType::rdBinary, L""}},
        {L"Multi", {TRegDataType::rdUnknown, L""}},
        {L"Имя", {TRegDataType::rdString, L"значение"}},
        {longName, {TRegDataType::rdString, L"long name"}},
        {L"Cut", {TRegDataType::rdString, L"ab"}},
        {L"OddNoNul", {TRegDataType::rdString, L"abc"}},
    };

    TRegistryCursor cursor;
    std::vector<scan::TValueEntry> values(1);
    cursor.GetValueNames(values);  // no key open
    EXPECT_TRUE(values.empty());

    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A\\B"));
    cursor.GetValueNames(values);
    // Names are unique within a key, so an equal count together with the lookup of each name below
    // means that nothing is missing and nothing is extra.
    EXPECT_EQ(values.size(), expected.size());
    for (const auto& value : values) {
        // Cut to 20 characters, or the longest name would put 16,383 of them into a failure
        // message.
        SCOPED_TRACE(Narrow(value.Name.substr(0, 20)));
        const auto found = expected.find(value.Name);
        ASSERT_NE(found, expected.end());
        EXPECT_EQ(value.DataType, found->second.Type);
        const bool isString = value.DataType == TRegDataType::rdString ||
                              value.DataType == TRegDataType::rdExpandString;
        // The listing brings the text of these small strings along with their names. For other
        // types it gives the type alone and leaves HasData false.
        if (isString) {
            EXPECT_TRUE(value.HasData);  // all of them are small
            EXPECT_EQ(Narrow(value.Data), Narrow(found->second.Data));
        }
        if (!isString) {
            EXPECT_FALSE(value.HasData);
        }
    }
}

TEST_F(CursorTest, ReadString) {
    struct TCase {
        const char* What;
        std::wstring Name;
        DWORD Type;
        std::vector<BYTE> Bytes;  // stored as is; none: the value is not made
        bool Make;
        std::wstring Text;  // what reads back
        bool Throws;
    };
    // Turns text into the bytes to store, with or without the closing NUL: "C:\x" gives 10 bytes
    // terminated and 8 without. c_str() guarantees a NUL after the last character, so reading one
    // past size() is valid. Inner NULs are kept, as size() counts them.
    auto bytesOf = [](const std::wstring& text, bool terminated) {
        const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
        return std::vector<BYTE>(p, p + (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    };
    const std::wstring over4k(3000, L'x');     // 6,002 bytes
    const std::wstring exactly4k(2048, L'y');  // 4,096 bytes, no NUL
    std::wstring over1m(600000, L'z');         // 1.2 MB
    // Different characters at both ends make a lost start or a cut tail show up in the comparison.
    over1m[0] = L'C';
    over1m.back() = L'!';
    // Six bytes for "abc" and one more make seven, which is three whole characters.
    std::vector<BYTE> odd = bytesOf(L"abc", false);
    odd.push_back('d');  // half a character
    const DWORD number = 42;
    const std::vector<BYTE> dword(reinterpret_cast<const BYTE*>(&number),
                                  reinterpret_cast<const BYTE*>(&number) + sizeof number);
    // The order counts, because one cursor reads all the cases in turn: "Small" comes right after
    // "Huge", so text left over from the longer value would show. Strings with an inner NUL are
    // built with an explicit length, since the plain constructor would stop at the NUL. With zero
    // bytes stored the type does not matter: the binary value reads as empty, while an integer or
    // a binary value with data throws.
    const std::vector<TCase> cases = {
        {"plain", L"Plain", REG_SZ, bytesOf(L"C:\\x", true), true, L"C:\\x", false},
        {"over 4 KB", L"Long", REG_SZ, bytesOf(over4k, true), true, over4k, false},
        {"over 1 MB", L"Huge", REG_SZ, bytesOf(over1m, true), true, over1m, false},
        {"small after huge", L"Small", REG_SZ, bytesOf(L"s", true), true, L"s", false},
        {"4 KB exactly, no NUL", L"Exact", REG_SZ, bytesOf(exactly4k, false), true, exactly4k,
         false},
        {"no NUL", L"NoNul", REG_SZ, bytesOf(L"abc", false), true, L"abc", false},
        {"odd byte count", L"Odd", REG_SZ, odd, true, L"abc", false},
        {"one byte", L"OneByte", REG_SZ, {'a'}, true, L"", false},
        {"embedded NUL", L"Cut", REG_SZ, bytesOf(std::wstring(L"ab\0cd", 5), true), true, L"ab",
         false},
        {"NUL first", L"NulFirst", REG_SZ, bytesOf(std::wstring(L"\0cd", 3), true), true, L"",
         false},
        {"expandable, not expanded", L"Expand", REG_EXPAND_SZ, bytesOf(L"%SystemRoot%\\x", true),
         true, L"%SystemRoot%\\x", false},
        {"default value", L"", REG_SZ, bytesOf(L"C:\\default", true), true, L"C:\\default", false},
        {"non-ASCII", L"Имя", REG_SZ, bytesOf(L"C:\\Пример\\файл.txt", true), true,
         L"C:\\Пример\\файл.txt", false},
        {"zero bytes", L"Empty", REG_SZ, {}, true, L"", false},
        {"missing", L"Missing", REG_SZ, {}, false, L"", false},
        {"zero bytes of another type", L"EmptyBinary", REG_BINARY, {}, true, L"", false},
        {"integer", L"Number", REG_DWORD, dword, true, L"", true},
        {"binary", L"Bytes", REG_BINARY, {1, 2, 3}, true, L"", true},
        {"multi-string", L"Multi", REG_MULTI_SZ, bytesOf(std::wstring(L"a\0b\0", 4), true), true,
         L"", true},
        // A name holding a NUL is its own value, never its prefix namesake's.
        {"NUL in the name", std::wstring(L"Plain\0x", 7), REG_SZ, bytesOf(L"C:\\hidden", true),
         true, L"C:\\hidden", false},
        {"NUL in the name, absent", std::wstring(L"Plain\0y", 7), REG_SZ, {}, false, L"", false},
        {"NUL first in the name, absent", std::wstring(L"\0", 1), REG_SZ, {}, false, L"", false},
        {"NUL in the name, over 4 KB", std::wstring(L"Long\0x", 6), REG_SZ,
         bytesOf(over4k + L"!", true), true, over4k + L"!", false},
        {"NUL in the name, zero bytes", std::wstring(L"Long\0z", 6), REG_SZ, {}, true, L"", false},
        {"NUL in the name, integer", std::wstring(L"Plain\0n", 7), REG_DWORD, dword, true, L"",
         true},
    };
    for (const TCase& c : cases) {
        // These values stay absent, and reading them has to give an empty string, not an error.
        // "Plain\0y" is the telling one: "Plain" does exist, so a read that stopped at the NUL
        // would return its text.
        if (!c.Make) continue;
        // The usual Win32 calls take a name that ends at its first NUL, so "Plain\0x" would be
        // written over "Plain". Such names need the call that takes a counted length.
        if (c.Name.find(L'\0') != std::wstring::npos)
            FScratch.SetCounted(L"A", c.Name, c.Type, c.Bytes.data(),
                                static_cast<ULONG>(c.Bytes.size()));
        else
            FScratch.SetRaw(L"A", c.Name, c.Type, c.Bytes.data(),
                            static_cast<DWORD>(c.Bytes.size()));
    }

    TRegistryCursor cursor;
    EXPECT_EQ(cursor.ReadString(L"Where"), L"");  // no key open
    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Throws) {
            try {
                cursor.ReadString(c.Name);
                // Reached only if nothing was thrown. It records a failure without throwing, so
                // the handler below does not swallow it.
                ADD_FAILURE() << "no error";
            } catch (const base::EAppError& error) {
                // The message carries the value's full name, which for "Plain\0n" includes the NUL
                // and what follows it.
                EXPECT_EQ(error.Message(),
                          base::TMessage(base::TMessageId::miScanInvalidType, {c.Name}));
            }
        } else {
            const std::wstring text(cursor.ReadString(c.Name));
            // Since the text itself is not printed, the two lengths are what a failure has to
            // show.
            EXPECT_EQ(text.size(), c.Text.size());
            EXPECT_TRUE(text == c.Text);  // not printed: some are a megabyte long
        }
    }
}

TEST_F(CursorTest, KeyInfoAndSubKeys) {
    // The two clock readings enclose the writes, so the key's last write time has to fall between
    // them, give or take the slack.
    FILETIME before{}, after{};
    ::GetSystemTimeAsFileTime(&before);
    FScratch.SetString(L"A\\Fresh", L"One", L"1");
    FScratch.SetString(L"A\\Fresh", L"Two", L"22");
    ::GetSystemTimeAsFileTime(&after);
    // Joins the two halves into one count of 100 ns units, so that times can be compared and added
    // to; 20,000,000 of them are 2 seconds.
    auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const unsigned long long slack = 20000000;  // 2 s: the registry keeps its own clock

    TRegistryCursor cursor;
    const scan::TRegKeyInfo none = cursor.GetKeyInfo();  // no key open: all zero
    EXPECT_EQ(ticks(none.FileTime), 0u);
    EXPECT_EQ(
        none.NumSubKeys + none.NumValues + none.MaxSubKeyLen + none.MaxValueLen + none.MaxDataLen,
        0u);
    EXPECT_FALSE(cursor.HasSubKeys());

    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A\\Fresh"));
    const scan::TRegKeyInfo info = cursor.GetKeyInfo();
    // The slack is added to the key's time rather than taken from the earlier reading, which keeps
    // the unsigned arithmetic from going below zero.
    EXPECT_GE(ticks(info.FileTime) + slack, ticks(before));
    EXPECT_LE(ticks(info.FileTime), ticks(after) + slack);
    EXPECT_EQ(info.NumSubKeys, 0u);
    EXPECT_EQ(info.NumValues, 2u);
    EXPECT_FALSE(cursor.HasSubKeys());

    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A"));
    EXPECT_TRUE(cursor.HasSubKeys());
    EXPECT_EQ(cursor.GetKeyInfo().NumSubKeys, 3u);  // B, C, Fresh

    // The key deleted under the open handle: the query fails, all zero.
    ASSERT_TRUE(cursor.OpenKey(L"Fresh"));
    // The cursor still stands on this key, so its handle stays open but now refers to a deleted
    // key.
    FScratch.DeleteKey(L"A\\Fresh");
    // The answer is the same as with no key open, so zeros alone do not tell a caller which of the
    // two happened.
    EXPECT_EQ(ticks(cursor.GetKeyInfo().FileTime), 0u);
    EXPECT_FALSE(cursor.HasSubKeys());
}

TEST_F(CursorTest, DeleteValue) {
    FScratch.SetString(L"A", L"Doomed", L"C:\\gone");
    FScratch.SetString(L"A", L"", L"C:\\default");
    scan::TRegKey key;
    // A key that was not opened answers with an error code and throws nothing, and the value is
    // still there afterwards.
    EXPECT_EQ(key.DeleteValue(L"Doomed"), ERROR_INVALID_HANDLE);  // no key open
    EXPECT_TRUE(FScratch.ValueExists(L"A", L"Doomed"));

    ASSERT_EQ(key.Open({HKEY_CURRENT_USER, L"\\" + FBase + L"\\A"}), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteValue(L"Doomed"), ERROR_SUCCESS);
    EXPECT_FALSE(FScratch.ValueExists(L"A", L"Doomed"));
    EXPECT_EQ(key.DeleteValue(L"Doomed"), ERROR_FILE_NOT_FOUND);  // already gone
    EXPECT_EQ(key.DeleteValue(L""), ERROR_SUCCESS);               // the default value
    EXPECT_FALSE(FScratch.ValueExists(L"A", L""));
    EXPECT_TRUE(FScratch.ValueExists(L"A", L"Where"));  // the others stay
    // The subkey holds a value of the same name, which a delete in the parent must not reach.
    EXPECT_TRUE(FScratch.ValueExists(L"A\\B", L"Where"));

    // A name holding a NUL is never deleted: the call would act on its
    // prefix namesake. It is read by its counted name, never as the
    // namesake. Both values stay.
    const std::wstring hidden(L"Where\0x", 7);
    const std::wstring data = L"C:\\hidden";
    // The length is in bytes and takes in the NUL: 9 characters and the NUL make 20.
    FScratch.SetCounted(L"A", hidden, REG_SZ, data.c_str(),
                        static_cast<ULONG>((data.size() + 1) * sizeof(wchar_t)));
    const auto* dataBytes = reinterpret_cast<const BYTE*>(data.c_str());
    scan::TRawValue raw;
    ASSERT_EQ(key.ReadValue(hidden, raw), ERROR_SUCCESS);
    EXPECT_EQ(raw.Type, static_cast<DWORD>(REG_SZ));
    // The raw read hands back the stored bytes as they are, closing NUL included, where ReadString
    // below gives the text without it.
    EXPECT_EQ(raw.Data, std::vector<BYTE>(dataBytes, dataBytes + (data.size() + 1) * 2));
    EXPECT_EQ(key.DeleteValue(hidden), ERROR_INVALID_NAME);
    EXPECT_TRUE(FScratch.ValueExists(L"A", L"Where"));
    TRegistryCursor cursor;
    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A"));
    EXPECT_EQ(cursor.ReadString(hidden), data);
    // raw still holds the 20 bytes of the other value, so the size of 4 below also shows that a
    // second read replaces the data instead of adding to it.
    ASSERT_EQ(key.ReadValue(L"Where", raw), ERROR_SUCCESS);  // the namesake, as before
    EXPECT_EQ(raw.Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw.Data.size(), 2 * sizeof(wchar_t));  // "A" and its NUL
    std::vector<scan::TValueEntry> values;
    cursor.GetValueNames(values);
    // The listing has to give the name in full, past its NUL, with its own data. Cut at the NUL it
    // would look like a second "Where" and the count would be 0.
    EXPECT_EQ(std::count_if(
                  values.begin(), values.end(),
                  [&](const scan::TValueEntry& v) { return v.Name == hidden && v.Data == data; }),
              1);
}
}  // namespace
