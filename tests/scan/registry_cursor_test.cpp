#include "scan/registry_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <winternl.h>

#include "support/scratch.h"
#include "base/app_error.h"

using scan::TRegDataType;
using scan::TRegistryCursor;
using test_support::Narrow;
using test_support::TScratchKey;

namespace {

// Every key of the tree holds a value "Where" naming the key, so a test can
// tell which key the cursor stands on without trusting its path.
class CursorTest : public ::testing::Test {
protected:
    TScratchKey FScratch{L"Cursor"};
    std::wstring FBase = FScratch.Path();  // Software\OrvaneTest\Cursor

    void SetUp() override {
        for (const wchar_t* sub : {L"", L"A", L"A\\B", L"A\\C"})
            FScratch.SetString(sub, L"Where", *sub ? sub : L"top");
    }

    static std::wstring Where(TRegistryCursor& cursor) {
        return std::wstring(cursor.ReadString(L"Where"));
    }
};

TEST_F(CursorTest, OpenKeyPathRules) {
    struct TCase {
        const char* What;
        std::vector<std::wstring> Before;  // opened first, each must succeed
        std::wstring Open;
        bool Opens;
        std::wstring Path;   // the current path afterwards
        std::wstring Where;  // the key it stands on afterwards ("" for none)
    };
    const std::wstring abs = L"\\" + FBase;
    const std::vector<TCase> cases = {
        {"absolute, no key open", {}, abs + L"\\A", true, FBase + L"\\A", L"A"},
        {"absolute ignores the open key",
         {abs + L"\\A"},
         abs + L"\\A\\C",
         true,
         FBase + L"\\A\\C",
         L"A\\C"},
        {"relative, no key open: below the root", {}, FBase + L"\\A", true, FBase + L"\\A", L"A"},
        {"relative to the open key", {abs}, L"A\\B", true, FBase + L"\\A\\B", L"A\\B"},
        {"\\ opens the root itself", {abs + L"\\A"}, L"\\", true, L"", L""},
        {"empty, no key open: the root itself", {}, L"", true, L"", L""},
        // The old path, "\" and the (empty) path: the key itself, one "\" longer.
        {"empty, key open: that key again", {abs + L"\\A"}, L"", true, FBase + L"\\A\\", L"A"},
        {"root, then relative names",
         {L"\\", L"Software", L"OrvaneTest"},
         L"Cursor",
         true,
         abs,
         L"top"},
        {"\\Software, then relative names",
         {L"\\Software", L"OrvaneTest"},
         L"Cursor\\A",
         true,
         FBase + L"\\A",
         L"A"},
        {"missing relative name", {abs + L"\\A"}, L"Nowhere", false, FBase + L"\\A", L"A"},
        {"missing absolute path",
         {abs + L"\\A\\B"},
         abs + L"\\Nowhere",
         false,
         FBase + L"\\A\\B",
         L"A\\B"},
        {"relative name of a sibling", {abs + L"\\A\\B"}, L"C", false, FBase + L"\\A\\B", L"A\\B"},
        {"missing, no key open", {}, L"Nowhere\\At\\All", false, L"", L""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TRegistryCursor cursor;
        for (const auto& path : c.Before) ASSERT_TRUE(cursor.OpenKey(path)) << Narrow(path);
        const HKEY before = cursor.CurrentKey();
        const std::wstring pathBefore = cursor.CurrentPath();
        EXPECT_EQ(cursor.OpenKey(c.Open), c.Opens);
        EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(c.Path));
        EXPECT_EQ(cursor.HasCurrentKey(), c.Opens || !c.Before.empty());
        EXPECT_EQ(Narrow(Where(cursor)), Narrow(c.Where));
        if (!c.Opens) {
            EXPECT_EQ(cursor.CurrentKey(), before);  // the same handle, still open
            EXPECT_EQ(cursor.CurrentPath(), pathBefore);
        }
    }
}

TEST_F(CursorTest, SubKeysReturnToTheirParentsAsKept) {
    struct TCase {
        const char* What;
        std::wstring Start;  // opened with OpenKey: the form of the paths below it
    };
    // The form the walk keeps under HKEY_CURRENT_USER, and the one it keeps
    // under HKEY_LOCAL_MACHINE\Software (no leading backslash).
    const std::vector<TCase> cases = {
        {"from the root", L"\\"},
        {"from a path", L"\\Software"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TRegistryCursor cursor;
        EXPECT_FALSE(cursor.OpenSubKey(L"Software"));  // no key open
        EXPECT_FALSE(cursor.ReturnToParent());
        ASSERT_TRUE(cursor.OpenKey(c.Start));
        const std::vector<std::wstring> down =
            c.Start == L"\\" ? std::vector<std::wstring>{L"Software", L"OrvaneTest", L"Cursor"}
                             : std::vector<std::wstring>{L"OrvaneTest", L"Cursor"};
        std::vector<std::pair<HKEY, std::wstring>> kept;
        for (const auto& name : down) {
            kept.emplace_back(cursor.CurrentKey(), cursor.CurrentPath());
            ASSERT_TRUE(cursor.OpenSubKey(name)) << Narrow(name);
            EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(kept.back().second + L"\\" + name));
        }
        const std::wstring top = cursor.CurrentPath();
        EXPECT_EQ(Narrow(top), Narrow((c.Start == L"\\" ? L"\\" : L"") + FBase));
        EXPECT_EQ(Narrow(Where(cursor)), "top");

        // Down to A\B and back: the parent's own handle and path, unchanged.
        const HKEY topKey = cursor.CurrentKey();
        ASSERT_TRUE(cursor.OpenSubKey(L"A"));
        const HKEY aKey = cursor.CurrentKey();
        ASSERT_TRUE(cursor.OpenSubKey(L"B"));
        EXPECT_EQ(Narrow(Where(cursor)), "A\\B");
        EXPECT_FALSE(cursor.OpenSubKey(L"Nowhere"));  // fails: nothing changes
        EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(top + L"\\A\\B"));
        ASSERT_TRUE(cursor.ReturnToParent());
        EXPECT_EQ(cursor.CurrentKey(), aKey);
        EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(top + L"\\A"));
        ASSERT_TRUE(cursor.OpenSubKey(L"C"));  // a sibling after the return
        EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(top + L"\\A\\C"));
        EXPECT_EQ(Narrow(Where(cursor)), "A\\C");
        ASSERT_TRUE(cursor.ReturnToParent());
        ASSERT_TRUE(cursor.ReturnToParent());
        EXPECT_EQ(cursor.CurrentKey(), topKey);
        EXPECT_EQ(Narrow(Where(cursor)), "top");

        // Opened again by its path: a new handle, the same path and parents.
        ASSERT_TRUE(cursor.ReopenCurrentKey());
        EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(top));
        EXPECT_EQ(Narrow(Where(cursor)), "top");
        for (auto parent = kept.rbegin(); parent != kept.rend(); ++parent) {
            ASSERT_TRUE(cursor.ReturnToParent());
            EXPECT_EQ(cursor.CurrentKey(), parent->first);
            EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(parent->second));
        }
        EXPECT_FALSE(cursor.ReturnToParent());  // none kept above the start

        // An absolute open lets go of the kept parents.
        ASSERT_TRUE(cursor.OpenSubKey(down.front()));
        ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase));
        EXPECT_FALSE(cursor.ReturnToParent());
    }
}

TEST_F(CursorTest, AKeptParentDeletedUnderTheWalk) {
    TRegistryCursor cursor;
    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase));
    ASSERT_TRUE(cursor.OpenSubKey(L"A"));
    ASSERT_TRUE(cursor.OpenSubKey(L"B"));
    const size_t before = cursor.ChangeAnswers();
    FScratch.DeleteKey(L"A");
    // B's own listing says so, and so does the next open through A's handle.
    std::vector<std::wstring> names = {L"left over"};
    cursor.GetKeyNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_GT(cursor.ChangeAnswers(), before);
    ASSERT_TRUE(cursor.ReturnToParent());
    const size_t afterListing = cursor.ChangeAnswers();
    EXPECT_FALSE(cursor.OpenSubKey(L"C"));
    EXPECT_GT(cursor.ChangeAnswers(), afterListing);
    // A is gone: opening it again by its path fails and changes nothing.
    const HKEY key = cursor.CurrentKey();
    EXPECT_FALSE(cursor.ReopenCurrentKey());
    EXPECT_EQ(cursor.CurrentKey(), key);
    EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(FBase + L"\\A"));
    // The top key is still there.
    ASSERT_TRUE(cursor.ReturnToParent());
    EXPECT_TRUE(cursor.ReopenCurrentKey());
    EXPECT_EQ(Narrow(Where(cursor)), "top");
}

TEST_F(CursorTest, SetRootKeyClosesOnlyOnAChange) {
    TRegistryCursor cursor;
    EXPECT_EQ(cursor.RootKey(), HKEY_CURRENT_USER);
    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A"));
    const HKEY key = cursor.CurrentKey();

    cursor.SetRootKey(HKEY_CURRENT_USER);  // the same root: nothing changes
    EXPECT_EQ(cursor.CurrentKey(), key);
    EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(FBase + L"\\A"));
    EXPECT_EQ(Narrow(Where(cursor)), "A");

    cursor.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(cursor.RootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(cursor.HasCurrentKey());
    EXPECT_EQ(cursor.CurrentPath(), L"");
    // Relative names now start from the new root.
    EXPECT_FALSE(cursor.OpenKey(FBase + L"\\A"));
    EXPECT_TRUE(cursor.OpenKey(L"Software"));
    EXPECT_EQ(cursor.CurrentPath(), L"Software");
}

TEST_F(CursorTest, KeyNames) {
    const std::wstring longest(255, L'k');
    const std::vector<std::wstring> subs = {L"plain", L"with space", L"Пример", L"日本語", longest};
    for (const auto& sub : subs) FScratch.CreateKey(L"A\\B\\" + sub);

    TRegistryCursor cursor;
    std::vector<std::wstring> names = {L"left over"};
    cursor.GetKeyNames(names);  // no key open
    EXPECT_TRUE(names.empty());

    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A\\B"));
    names = {L"left over"};
    cursor.GetKeyNames(names);
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> expected = subs;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    ASSERT_TRUE(cursor.OpenKey(L"plain"));  // a key without subkeys
    cursor.GetKeyNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(CursorTest, ValueNamesWithTypes) {
    const std::wstring longName(16383, L'v');
    const DWORD number = 7;
    const BYTE bytes[] = {1, 2, 3};
    const wchar_t multi[] = L"C:\\a\0C:\\b\0";
    FScratch.SetString(L"A\\B", L"", L"C:\\default");
    FScratch.SetString(L"A\\B", L"Expand", L"%SystemRoot%", REG_EXPAND_SZ);
    FScratch.SetRaw(L"A\\B", L"Number", REG_DWORD, &number, sizeof number);
    FScratch.SetRaw(L"A\\B", L"Bytes", REG_BINARY, bytes, sizeof bytes);
    FScratch.SetRaw(L"A\\B", L"Multi", REG_MULTI_SZ, multi, sizeof multi);
    FScratch.SetString(L"A\\B", L"Имя", L"значение");
    FScratch.SetString(L"A\\B", longName, L"long name");
    const wchar_t cut[] = L"ab\0cd";
    FScratch.SetRaw(L"A\\B", L"Cut", REG_SZ, cut, sizeof cut);
    const char oddNoNul[] = {'a', 0, 'b', 0, 'c', 0, 'd'};  // "abc" and half a character
    FScratch.SetRaw(L"A\\B", L"OddNoNul", REG_SZ, oddNoNul, sizeof oddNoNul);

    struct TExpected {
        TRegDataType Type;
        std::wstring Data;  // for string types
    };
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
    EXPECT_EQ(values.size(), expected.size());
    for (const auto& value : values) {
        SCOPED_TRACE(Narrow(value.Name.substr(0, 20)));
        const auto found = expected.find(value.Name);
        ASSERT_NE(found, expected.end());
        EXPECT_EQ(value.DataType, found->second.Type);
        const bool isString = value.DataType == TRegDataType::rdString ||
                              value.DataType == TRegDataType::rdExpandString;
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
    auto bytesOf = [](const std::wstring& text, bool terminated) {
        const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
        return std::vector<BYTE>(p, p + (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    };
    const std::wstring over4k(3000, L'x');     // 6,002 bytes
    const std::wstring exactly4k(2048, L'y');  // 4,096 bytes, no NUL
    std::wstring over1m(600000, L'z');         // 1.2 MB
    over1m[0] = L'C';
    over1m.back() = L'!';
    std::vector<BYTE> odd = bytesOf(L"abc", false);
    odd.push_back('d');  // half a character
    const DWORD number = 42;
    const std::vector<BYTE> dword(reinterpret_cast<const BYTE*>(&number),
                                  reinterpret_cast<const BYTE*>(&number) + sizeof number);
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
        if (!c.Make) continue;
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
                ADD_FAILURE() << "no error";
            } catch (const base::EAppError& error) {
                EXPECT_EQ(Narrow(error.Message()),
                          Narrow(L"Invalid data type for '" + c.Name + L"'"));
            }
        } else {
            const std::wstring text(cursor.ReadString(c.Name));
            EXPECT_EQ(text.size(), c.Text.size());
            EXPECT_TRUE(text == c.Text);  // not printed: some are a megabyte long
        }
    }
}

TEST_F(CursorTest, KeyInfoAndSubKeys) {
    FILETIME before{}, after{};
    ::GetSystemTimeAsFileTime(&before);
    FScratch.SetString(L"A\\Fresh", L"One", L"1");
    FScratch.SetString(L"A\\Fresh", L"Two", L"22");
    ::GetSystemTimeAsFileTime(&after);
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
    FScratch.DeleteKey(L"A\\Fresh");
    EXPECT_EQ(ticks(cursor.GetKeyInfo().FileTime), 0u);
    EXPECT_FALSE(cursor.HasSubKeys());
}

TEST_F(CursorTest, DeleteValue) {
    FScratch.SetString(L"A", L"Doomed", L"C:\\gone");
    FScratch.SetString(L"A", L"", L"C:\\default");
    TRegistryCursor cursor;
    EXPECT_FALSE(cursor.DeleteValue(L"Doomed"));  // no key open
    EXPECT_TRUE(FScratch.ValueExists(L"A", L"Doomed"));

    ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase + L"\\A"));
    EXPECT_TRUE(cursor.DeleteValue(L"Doomed"));
    EXPECT_FALSE(FScratch.ValueExists(L"A", L"Doomed"));
    EXPECT_FALSE(cursor.DeleteValue(L"Doomed"));  // already gone
    EXPECT_TRUE(cursor.DeleteValue(L""));         // the default value
    EXPECT_FALSE(FScratch.ValueExists(L"A", L""));
    EXPECT_TRUE(FScratch.ValueExists(L"A", L"Where"));  // the others stay
    EXPECT_TRUE(FScratch.ValueExists(L"A\\B", L"Where"));

    // A name holding a NUL is never read raw or deleted: the call would act
    // on its prefix namesake. Both values stay.
    const std::wstring hidden(L"Where\0x", 7);
    const std::wstring data = L"C:\\hidden";
    FScratch.SetCounted(L"A", hidden, REG_SZ, data.c_str(),
                        static_cast<ULONG>((data.size() + 1) * sizeof(wchar_t)));
    scan::TRawValue raw;
    raw.Type = REG_BINARY;
    EXPECT_FALSE(cursor.ReadRaw(hidden, raw));
    EXPECT_EQ(raw.Type, static_cast<DWORD>(REG_BINARY));  // untouched
    EXPECT_FALSE(cursor.DeleteValue(hidden));
    EXPECT_TRUE(FScratch.ValueExists(L"A", L"Where"));
    EXPECT_EQ(cursor.ReadString(hidden), data);
    ASSERT_TRUE(cursor.ReadRaw(L"Where", raw));  // the namesake, read raw as before
    EXPECT_EQ(raw.Type, static_cast<DWORD>(REG_SZ));
    std::vector<scan::TValueEntry> values;
    cursor.GetValueNames(values);
    EXPECT_EQ(std::count_if(
                  values.begin(), values.end(),
                  [&](const scan::TValueEntry& v) { return v.Name == hidden && v.Data == data; }),
              1);
}

TEST_F(CursorTest, DeepTree) {
    std::wstring sub;
    for (int level = 0; level < 100; ++level)
        sub += (sub.empty() ? L"" : L"\\") + std::wstring(L"L") + std::to_wstring(level);
    FScratch.SetString(sub, L"Bottom", L"yes");

    // Down by relative opens, and down by steps that keep their parents.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "OpenSubKey" : "OpenKey");
        TRegistryCursor cursor;
        ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase));
        std::wstring expected = FBase;  // as opened, without its backslash
        for (int level = 0; level < 100; ++level) {
            const std::wstring name = L"L" + std::to_wstring(level);
            ASSERT_TRUE(keep ? cursor.OpenSubKey(name) : cursor.OpenKey(name)) << level;
            expected += L"\\" + name;
        }
        EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(expected));
        EXPECT_EQ(cursor.ReadString(L"Bottom"), L"yes");
        ASSERT_TRUE(cursor.ReopenCurrentKey());
        EXPECT_EQ(cursor.ReadString(L"Bottom"), L"yes");
        if (keep) {
            for (int level = 0; level < 100; ++level) ASSERT_TRUE(cursor.ReturnToParent());
            EXPECT_FALSE(cursor.ReturnToParent());
        } else {
            ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase));
        }
        EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(FBase));
        EXPECT_EQ(Narrow(Where(cursor)), "top");
    }
}

}  // namespace
