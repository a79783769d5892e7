// The findings list as a user drives it: ranges of rows and the details
// they show, the keys (Ctrl+A, Ctrl+C, Delete) and the context menu (Remove,
// Copy, Ignore Value, Ignore Key, Open in Registry Editor), on the real
// window.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "main_form_fixture.h"
#include "support/scratch.h"
#include "ui/MainUnit.h"
#include "ui/RegistryEditor.h"
#include "ui_test_support.h"
#include "win32/dpi.h"
#include "base/unique_handle.h"

namespace {

using test_support::CaptionOf;

using test_support::Narrow;
using ui_test_support::TKeysHeld;
using ui_test_support::TPumpAction;

// Tests act on the window through messages and read back the selection, the detail fields, the
// menu and the clipboard. The helpers pump the queue after each input, so a test can check the
// result on its next line.
class FindingsListTest : public main_form_test::MainFormTest {
protected:
    // A point 20 pixels in from the row's left edge and halfway down it, in the list's client
    // coordinates. A caller that needs a screen position has to convert it.
    POINT RowPoint(size_t row) const {
        const RECT r = form.EnhListView1.ItemBounds(row);
        return POINT{r.left + 20, (r.top + r.bottom) / 2};
    }
    // `keys` carries the MK_ flags of the mouse message. The tests that pass MK_SHIFT or
    // MK_CONTROL also hold the key with TKeysHeld, so the message and the keyboard state agree.
    void ClickRow(size_t row, WPARAM keys = 0) {
        ui_test_support::ClickAt(form.EnhListView1.Handle(), RowPoint(row), keys);
        app.ProcessMessages();
    }
    // The last argument follows the keyboard message layout: a repeat count of 1, and for the
    // key-up also bits 30 and 31, which mark a key that was down and is now released.
    void Key(WPARAM key) {
        ::SendMessageW(form.EnhListView1.Handle(), WM_KEYDOWN, key, 1);
        ::SendMessageW(form.EnhListView1.Handle(), WM_KEYUP, key, 1 | (3LL << 30));
        app.ProcessMessages();
    }

    // Rows come out in ascending order whatever the order of clicking, so they can be compared
    // directly with a literal list.
    std::vector<size_t> Selected() const {
        std::vector<size_t> rows;
        for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i)
            if (form.ScanWindow().IsFindingSelected(i)) rows.push_back(i);
        return rows;
    }
    // Joins two detail fields with a bar. DetailsOf builds the same form from a finding's caption
    // and name, so equal strings mean that the window shows that row.
    std::string Details() const { return Narrow(form.Edit1.Text() + L"|" + form.Edit3.Text()); }
    std::string DetailsOf(size_t row) const {
        return Narrow(CaptionOf(form.ScanWindow().FindingAt(row)) + L"|" +
                      form.ScanWindow().FindingAt(row).Name);
    }

    // Opens the context menu as the keyboard does (or with `open`), runs
    // `inside` while it shows with its items, and returns once the menu has
    // closed.
    void WithContextMenu(
        const std::function<void(HWND, const std::vector<ui_test_support::TMenuItem>&)>& inside,
        std::function<void()> open = nullptr) {
        // The coordinates -1, -1 are what WM_CONTEXTMENU carries when it comes from the keyboard
        // and not from the mouse.
        if (!open)
            open = [&] {
                ::SendMessageW(form.Handle(), WM_CONTEXTMENU,
                               reinterpret_cast<WPARAM>(form.EnhListView1.Handle()),
                               MAKELPARAM(-1, -1));
            };
        bool shown = false;
        // An open popup menu runs its own message loop, so `open` does not return while it shows.
        // The action therefore has to be in place first: it reports false until a menu appears,
        // then runs `inside` once. `inside` must close the menu, by choosing an item or with
        // Escape, or the test hangs in that loop.
        TPumpAction act([&] {
            const HWND menu = ui_test_support::ShownPopupMenu();
            if (menu == nullptr) return false;
            shown = true;
            inside(menu, ui_test_support::PopupMenuItems(menu));
            return true;
        });
        open();
        app.ProcessMessages();
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(shown) << "no menu showed";
    }
};

TEST_F(FindingsListTest, ARangeShowsTheFocusedRow) {
    AddRows(8);
    using Rows = std::vector<size_t>;
    // A plain click selects row 1 alone and makes it the anchor from which the Shift ranges below
    // are measured.
    ClickRow(1);
    EXPECT_EQ(Details(), DetailsOf(1));
    {
        SCOPED_TRACE("Shift+click below");
        const TKeysHeld shift{VK_SHIFT};
        ClickRow(4, MK_SHIFT);
        EXPECT_EQ(Selected(), (Rows{1, 2, 3, 4}));
        EXPECT_EQ(Details(), DetailsOf(4));
        // Shift is still held until the end of this block, so the arrow key extends the range by
        // one row, from 1 to 4 into 1 to 5, and moves the focus to row 5.
        Key(VK_DOWN);
        EXPECT_EQ(Selected(), (Rows{1, 2, 3, 4, 5})) << "Shift+Down";
        EXPECT_EQ(Details(), DetailsOf(5));
    }
    // A click without Shift drops the old range and sets a new anchor at row 6, which lets the
    // next block extend upward.
    ClickRow(6);
    EXPECT_EQ(Details(), DetailsOf(6));
    {
        SCOPED_TRACE("Shift+click above");
        const TKeysHeld shift{VK_SHIFT};
        ClickRow(2, MK_SHIFT);
        EXPECT_EQ(Selected(), (Rows{2, 3, 4, 5, 6}));
        EXPECT_EQ(Details(), DetailsOf(2));
        Key(VK_UP);
        EXPECT_EQ(Selected(), (Rows{1, 2, 3, 4, 5, 6})) << "Shift+Up";
        EXPECT_EQ(Details(), DetailsOf(1));
    }
    {
        SCOPED_TRACE("Ctrl+click unselects a row of the range and shows it");
        const TKeysHeld control{VK_CONTROL};
        // Ctrl+click toggles row 3 out of the range 1 to 6 but still moves the focus there. The
        // details must follow the focus even though that row is no longer selected.
        ClickRow(3, MK_CONTROL);
        EXPECT_EQ(Selected(), (Rows{1, 2, 4, 5, 6}));
        EXPECT_EQ(Details(), DetailsOf(3));
    }
}

TEST_F(FindingsListTest, KeysSelectAllCopyAndRemove) {
    ASSERT_FALSE(form.RemoveBtn.Enabled()) << "no rows: Remove disabled";
    // Checked before any row is added: with the button disabled, the key must not even bring up
    // the confirmation box.
    Key(VK_DELETE);
    EXPECT_TRUE(app.Boxes.empty()) << "Remove is disabled: Delete does nothing";

    AddRows(5);
    ClickRow(2);
    {
        const TKeysHeld control{VK_CONTROL};
        Key('A');
    }
    EXPECT_EQ(form.ScanWindow().SelectedFindingCount(), 5u) << "Ctrl+A selects every row";

    // Emptied first, so text left from earlier cannot pass for the copy.
    ui_test_support::EmptyTheClipboard();
    {
        const TKeysHeld control{VK_CONTROL};
        Key('C');
    }
    const std::string text = Narrow(ui_test_support::ClipboardText());
    // Each copied row ends in a line break, so five rows give five line feeds.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << "Ctrl+C copies the selected rows:\n"
                                                             << text;

    ASSERT_TRUE(form.RemoveBtn.Enabled()) << "rows listed, no scan: Remove enabled";
    // The box is answered No, which lets the test check the question and its count of 5 and then
    // that the rows and their selection are untouched.
    app.Answer = IDNO;
    Key(VK_DELETE);
    ASSERT_EQ(app.Boxes.size(), 1u) << "Delete runs Remove";
    EXPECT_EQ(Narrow(app.Boxes[0].Text),
              "Are you sure you want to remove 5 selected entries from the Registry?");
    EXPECT_EQ(Narrow(app.Boxes[0].Caption), "Warning");
    EXPECT_EQ(form.ScanWindow().FindingCount(), 5u) << "answered No: nothing changed";
    EXPECT_EQ(form.ScanWindow().SelectedFindingCount(), 5u);
}

TEST_F(FindingsListTest, TheContextMenuCopiesTheSelectedRowsExactly) {
    // The tab in the key and the CR and LF in the name would break the copied table. Each such
    // character becomes one space, so "Na\r\nme" is expected as "Na  me" with two spaces.
    form.ScanWindow().AddFinding(test_support::FindingOf(L"HKEY_CURRENT_USER: \\Software\\A\tB",
                                                         L"Na\r\nme", L"C:\\Gone\\x.exe", REG_SZ,
                                                         test_support::TimeOf(2003, 1, 2, 4, 5)));
    // This row stays unselected between two selected ones and must be missing from the copied
    // text.
    form.ScanWindow().AddFinding(
        test_support::FindingOf(L"HKEY_USERS: \\.DEFAULT\\Skipped", L"n", L"d"));
    // The empty name must keep its column, so two tabs follow each other in the expected line. The
    // line break at the end of the data becomes a trailing space, and the hour 20 is written as 08
    // PM.
    form.ScanWindow().AddFinding(test_support::FindingOf(L"HKEY_LOCAL_MACHINE: Software\\C", L"",
                                                         L"C:\\Old\\\ty.dll\n", REG_SZ,
                                                         test_support::TimeOf(2007, 5, 6, 20, 9)));
    form.EnhListView1.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    form.EnhListView1.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ui_test_support::EmptyTheClipboard();

    std::vector<ui_test_support::TMenuItem> items;
    WithContextMenu([&](HWND menu, const std::vector<ui_test_support::TMenuItem>& shown) {
        // Kept for the check after the menu has closed, since the list is handed over only while
        // it shows.
        items = shown;
        // Positions count from zero, so 1 is Copy, right after Remove.
        ui_test_support::ChoosePopupItem(menu, 1);
    });
    EXPECT_TRUE(form.RemoveBtn.Enabled()) << "rows listed, no scan: Remove enabled";
    EXPECT_EQ(ui_test_support::MenuLine(items),
              "Remove|Copy|-|&Ignore Value|Ignore &Key|-|Open in Registry Editor|-|"
              "Select Rows of This &Folder (grayed)")
        << "Remove enabled as the Remove button is";
    EXPECT_EQ(ui_test_support::ClipboardText(),
              L"HKEY_CURRENT_USER: \\Software\\A B\t01/02/2003 04:05AM\tNa  me\tC:\\Gone\\x.exe\r\n"
              L"HKEY_LOCAL_MACHINE: Software\\C\t05/06/2007 08:09PM\t\tC:\\Old\\ y.dll \r\n")
        << "tabs between the fields, CRLF after each row, a tab or line break in a field as a "
           "space";
}

TEST_F(FindingsListTest, TheMenuOpensAtTheMouseOrAtTheFocusedRow) {
    AddRows(6);
    const HWND list = form.EnhListView1.Handle();
    const auto screen = [&](POINT p) {
        ::ClientToScreen(list, &p);
        return p;
    };
    struct TCase {
        std::function<void()> Open;
        POINT Expected;  // the menu's top left corner, in screen coordinates
        const char* Why;
    };
    // Row 3 is the one that gets the focus in the loop below. The keyboard case expects the menu
    // at that row's bottom edge, 16 units in from its left, scaled to the list's DPI.
    const RECT row3 = form.EnhListView1.ItemBounds(3);
    const POINT below3 =
        screen(POINT{row3.left + win32::Scale(16, win32::DpiOf(list)), row3.bottom});
    // WM_CONTEXTMENU as the list sends it for a right-click (the mouse's
    // screen position) and for Shift+F10 or the context-menu key (-1, -1).
    const auto contextMenu = [&](POINT at) {
        // `at` is captured by value because the returned function runs after this call has ended
        // and its parameter is gone.
        return [&, at] {
            ::SendMessageW(form.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list),
                           MAKELPARAM(at.x, at.y));
        };
    };
    // The mouse case points at row 4 while the focus is on row 3, so a menu that ignored the mouse
    // position would open in the wrong place and fail.
    const TCase cases[] = {
        {contextMenu(screen(RowPoint(4))), screen(RowPoint(4)), "from the mouse: at the mouse"},
        {contextMenu(POINT{-1, -1}), below3, "from the keyboard: below the focused row"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Index -1 addresses all items: this clears the selection and focus left by the previous
        // case before row 3 gets both.
        form.EnhListView1.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        form.EnhListView1.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED,
                                       LVIS_SELECTED | LVIS_FOCUSED);
        RECT where{};
        // The rectangle has to be read while the menu is open. Escape then closes it without
        // running a command.
        WithContextMenu(
            [&](HWND menu, const std::vector<ui_test_support::TMenuItem>&) {
                ::GetWindowRect(menu, &where);
                ui_test_support::PostKey(menu, VK_ESCAPE);
            },
            c.Open);
        EXPECT_NEAR(where.left, c.Expected.x, 2);
        EXPECT_NEAR(where.top, c.Expected.y, 2);
    }
}

TEST_F(FindingsListTest, RemoveAndIgnoreAreGrayedInTheMenuWhileAScanRuns) {
    std::string duringScan;
    // Set up before Start is clicked, because the click returns only when the scan has ended. The
    // action waits until the command state reports a pump, so the menu is opened in the middle of
    // the scan.
    TPumpAction open([&] {
        if (!form.ScanWindow().Commands().Pumping()) return false;
        AddRows(1);  // a selected row of the scan's list
        form.ScanWindow().Findings().Show();
        form.EnhListView1.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED,
                                       LVIS_SELECTED | LVIS_FOCUSED);
        // A second pump action nested in the first: the menu opens and closes while the scan
        // waits. The Stop command sent afterwards ends the scan, so that the click on Start can
        // return.
        WithContextMenu([&](HWND menu, const std::vector<ui_test_support::TMenuItem>& shown) {
            duringScan = ui_test_support::MenuLine(shown);
            ui_test_support::PostKey(menu, VK_ESCAPE);
        });
        ::SendMessageW(form.Handle(), WM_COMMAND, ui::idStopBtn, 0);
        return true;
    });
    form.StartBtnClick();
    // Proves that the action ran during the scan; otherwise the string checked next would simply
    // be empty.
    ASSERT_TRUE(open.Done());
    // Copy and Open in Registry Editor stay available during the scan. Remove and the two Ignore
    // items are grayed, although a row is selected.
    EXPECT_EQ(duringScan,
              "Remove (grayed)|Copy|-|&Ignore Value (grayed)|Ignore &Key (grayed)|-|"
              "Open in Registry Editor|-|Select Rows of This &Folder (grayed)");

    AddRows(1);
    form.EnhListView1.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(form.RemoveBtn.Enabled()) << "rows listed, no scan: Remove enabled";
    std::string after;
    WithContextMenu([&](HWND menu, const std::vector<ui_test_support::TMenuItem>& shown) {
        after = ui_test_support::MenuLine(shown);
        ui_test_support::PostKey(menu, VK_ESCAPE);
    });
    EXPECT_EQ(after,
              "Remove|Copy|-|&Ignore Value|Ignore &Key|-|Open in Registry Editor|-|"
              "Select Rows of This &Folder (grayed)")
        << "Remove enabled with the button; Ignore with a selected row and no scan";
    // Only the selection is cleared and the focus stays on its row. Copy and the Ignore items need
    // a selected row and turn gray, while Remove and Open in Registry Editor stay enabled.
    form.EnhListView1.SetItemState(-1, 0, LVIS_SELECTED);
    WithContextMenu([&](HWND menu, const std::vector<ui_test_support::TMenuItem>& shown) {
        after = ui_test_support::MenuLine(shown);
        ui_test_support::PostKey(menu, VK_ESCAPE);
    });
    EXPECT_EQ(after,
              "Remove|Copy (grayed)|-|&Ignore Value (grayed)|Ignore &Key (grayed)|-|"
              "Open in Registry Editor|-|Select Rows of This &Folder (grayed)")
        << "no row selected";
}

TEST(RegistryEditorPathTest, TheEditorsFormOfEachRoot) {
    struct TCase {
        scan::TRegistryKey Key;
        const char* Path;
        const char* Why;
    };
    // The expected path is "Computer", the root's full name and the key joined by backslashes.
    // HKEY_USERS with \.DEFAULT\Control Panel thus gives Computer\HKEY_USERS\.DEFAULT\Control
    // Panel. A root outside the three accepted ones gives an empty string.
    const TCase cases[] = {
        {{HKEY_CURRENT_USER, L"\\Software\\Vendor\\App"},
         "Computer\\HKEY_CURRENT_USER\\Software\\Vendor\\App",
         "HKCU"},
        {{HKEY_USERS, L"\\.DEFAULT\\Control Panel"},
         "Computer\\HKEY_USERS\\.DEFAULT\\Control Panel",
         "HKU"},
        {{HKEY_LOCAL_MACHINE, L"\\Software\\Vendor"},
         "Computer\\HKEY_LOCAL_MACHINE\\Software\\Vendor",
         "HKLM"},
        {{HKEY_CURRENT_USER, L"\\Software\\\"quoted\" & odd%PATH%"},
         "Computer\\HKEY_CURRENT_USER\\Software\\\"quoted\" & odd%PATH%",
         "key names are data, written as they are"},
        {{HKEY_CLASSES_ROOT, L"\\x"}, "", "not a root of the scan: nothing"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(Narrow(ui::RegistryEditorPath(c.Key)), c.Path);
    }
}

// Every value under a key and its subkeys, by path and name, with its type
// and bytes.
using TValueMap = std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>>;
// Adds to `out` and calls itself for each subkey. A key that cannot be opened is left out without
// an error, so a missing key gives an empty map.
void ReadValues(HKEY parent, const std::wstring& path, TValueMap& out) {
    base::UniqueHkey key;
    if (::RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameLength = 512, type = 0, size = 0;
        // Called without a data buffer, this returns the type and the size needed; the second call
        // below fetches the bytes into a buffer of that size.
        if (::RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(size);
        // The length is both input and output. The first call replaced it with the length of the
        // name found, so the full capacity has to be set again.
        nameLength = 512;
        ::RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, data.data(), &size);
        // A value is stored as path, bar, name. The test below builds the same form to look up a
        // single value.
        out[path + L"|" + name] = {type, data};
    }
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameLength = 512;
        if (::RegEnumKeyExW(key.get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys.push_back(name);
    }
    // The trailing backslash sets this entry apart from the values. With it, a subkey that was
    // added or removed shows up in a comparison even when it holds no values.
    out[path + L"\\"] = {};  // the key itself
    // Subkeys are opened from the same parent by their longer path, so the map keys stay relative
    // to the root handle of the first call.
    for (const std::wstring& sub : subkeys) ReadValues(parent, path + L"\\" + sub, out);
}

TEST_F(FindingsListTest, OpenInRegistryEditorWritesOnlyTheLastKey) {
    const std::wstring applets = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets";
    // The prefix's own last key goes back afterwards.
    TValueMap saved;
    // Taken before the test writes anything, as the source for `restore`.
    ReadValues(HKEY_CURRENT_USER, applets, saved);
    // Puts back the old type and bytes of the value, or deletes the value if there was none
    // before. It has to be called by hand, since nothing runs it when the test leaves early.
    const auto restore = [&] {
        base::UniqueHkey key;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, ui::kRegeditSettingsKey, 0, KEY_SET_VALUE,
                            key.put()) != ERROR_SUCCESS)
            return;
        const auto old = saved.find(std::wstring(ui::kRegeditSettingsKey).substr(0) + L"|LastKey");
        if (old == saved.end())
            ::RegDeleteValueW(key.get(), ui::kRegeditLastKey);
        else
            ::RegSetValueExW(key.get(), ui::kRegeditLastKey, 0, old->second.first,
                             old->second.second.data(),
                             static_cast<DWORD>(old->second.second.size()));
    };
    {
        // One stray value the command must leave alone, whatever it was.
        base::UniqueHkey key;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, ui::kRegeditSettingsKey, 0, nullptr, 0,
                                    KEY_SET_VALUE, nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        // An array and not a pointer, so that sizeof gives the size in bytes with the terminator,
        // as a REG_SZ value needs.
        const wchar_t before[] = L"Computer\\HKEY_CURRENT_USER\\Before";
        ::RegSetValueExW(key.get(), ui::kRegeditLastKey, 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(before), sizeof(before));
    }
    // A second snapshot, taken after the planted value is written. Compared with the later one, it
    // shows only what the menu command changed.
    TValueMap before;
    ReadValues(HKEY_CURRENT_USER, applets, before);

    AddRows(3);
    // Selection and focus are put on different rows, so the result tells which of them the command
    // uses: the expected path ends in Row1, the focused one.
    form.EnhListView1.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    form.EnhListView1.SetItemState(1, LVIS_FOCUSED,
                                   LVIS_FOCUSED);  // the focused row, not the selected one
    WithContextMenu([&](HWND menu, const std::vector<ui_test_support::TMenuItem>&) {
        // Separators count as positions too: Remove 0, Copy 1, separator 2, Ignore Value 3, Ignore
        // Key 4, separator 5, Open in Registry Editor 6.
        ui_test_support::ChoosePopupItem(menu, 6);
    });

    TValueMap after;
    ReadValues(HKEY_CURRENT_USER, applets, after);
    // Called once the result has been read and before the first check, because a failing ASSERT
    // below would leave the test without restoring the value.
    restore();

    ASSERT_EQ(app.Shell.Urls.size(), 1u) << "the editor is started once";
    EXPECT_EQ(Narrow(app.Shell.Urls[0]), Narrow(ui::RegistryEditorProgram()));
    // Matched from the colon on, so the drive letter may be any.
    EXPECT_NE(Narrow(app.Shell.Urls[0]).find(":\\windows\\regedit.exe"), std::string::npos)
        << Narrow(app.Shell.Urls[0]);
    const std::wstring lastKey = std::wstring(ui::kRegeditSettingsKey) + L"|LastKey";
    // Checked before the value is read, because operator[] on the map would otherwise insert an
    // empty entry.
    ASSERT_TRUE(after.count(lastKey));
    const std::wstring expected = L"Computer\\HKEY_CURRENT_USER\\Software\\Row1";
    EXPECT_EQ(after[lastKey].first, DWORD(REG_SZ));
    const auto& bytes = after[lastKey].second;
    // Built from the stored byte count and not up to the first null, so a missing or doubled
    // terminator would make the strings differ.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                           bytes.size() / sizeof(wchar_t)),
              expected + L'\0')
        << "the path with its terminator";
    // This value is meant to differ, so it is taken out of both snapshots. All that remains,
    // including the entries for the keys themselves, must be equal.
    after.erase(lastKey);
    before.erase(lastKey);
    EXPECT_EQ(after, before) << "nothing else under Applets changed";
}

}  // namespace
