#include "scan/registry_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "registry_cursor_fixture.h"

using scan::TRegistryCursor;
using scan_test_support::CursorTest;
using test_support::Narrow;

namespace {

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
    const size_t before = cursor.ChangesSeen();
    FScratch.DeleteKey(L"A");
    // B's own listing says so, and so does the next open through A's handle.
    std::vector<std::wstring> names = {L"left over"};
    cursor.GetKeyNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_GT(cursor.ChangesSeen(), before);
    // The return after that change opens A again by its path: it is gone.
    EXPECT_FALSE(cursor.ReturnToParent());
    EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(FBase + L"\\A"));
    const size_t afterListing = cursor.ChangesSeen();
    EXPECT_FALSE(cursor.OpenSubKey(L"C"));
    EXPECT_GT(cursor.ChangesSeen(), afterListing);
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

TEST_F(CursorTest, AReturnAfterAChangeSeenOpensEachParentAgain) {
    struct TCase {
        const char* What;
        void (*Change)(TRegistryCursor& cursor);  // done standing on A\B
        bool Changed;
    };
    const std::vector<TCase> cases = {
        {"nothing", [](TRegistryCursor&) {}, false},
        {"a subkey that is not there",
         [](TRegistryCursor& cursor) {
             const std::wstring path = cursor.CurrentPath();
             EXPECT_FALSE(cursor.OpenSubKey(L"Nowhere"));  // fails: nothing changes
             EXPECT_EQ(cursor.CurrentPath(), path);
         },
         true},
        {"a change noted", [](TRegistryCursor& cursor) { cursor.NoteChange(); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TRegistryCursor cursor;
        ASSERT_TRUE(cursor.OpenKey(L"\\" + FBase));
        const HKEY topKey = cursor.CurrentKey();
        ASSERT_TRUE(cursor.OpenSubKey(L"A"));
        const HKEY aKey = cursor.CurrentKey();
        ASSERT_TRUE(cursor.OpenSubKey(L"B"));
        const size_t before = cursor.ChangesSeen();
        c.Change(cursor);
        EXPECT_EQ(cursor.ChangesSeen() != before, c.Changed);
        // A handle opened again while the kept one is still open differs.
        ASSERT_TRUE(cursor.ReturnToParent());
        EXPECT_EQ(cursor.CurrentKey() != aKey, c.Changed);
        EXPECT_EQ(Narrow(Where(cursor)), "A");
        EXPECT_EQ(Narrow(cursor.CurrentPath()), Narrow(FBase + L"\\A"));
        ASSERT_TRUE(cursor.ReturnToParent());
        EXPECT_EQ(cursor.CurrentKey() != topKey, c.Changed);
        EXPECT_EQ(Narrow(Where(cursor)), "top");
        EXPECT_FALSE(cursor.ReturnToParent());
    }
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
