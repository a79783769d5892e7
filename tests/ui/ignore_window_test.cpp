// The ignore list as the main window uses it, on the real window, registry
// and files: Ignore Value and Ignore Key on the list's menu, the scans after
// them, a list that cannot be read, and the Ignore List window.
#include <gtest/gtest.h>

#include <cstdint>

#include "ignore/ignore_file.h"
#include "ignore/key_address.h"
#include "main_form_fixture.h"
#include "support/scratch.h"
#include "ui/IgnoreListUnit.h"
#include "ui/MainUnit.h"
#include "ui_test_support.h"

namespace {

using test_support::CaptionOf;
using test_support::FindingOf;

using test_support::Narrow;
using test_support::ReadBytes;
using test_support::WriteBytes;
using ui_test_support::TPumpAction;

// Places count from zero: place 0 on the same menu is the one that runs Remove further down. An
// item put in above these two moves both numbers.
constexpr int kIgnoreValue = 3, kIgnoreKey = 4;  // places on the list's menu

// The scratch folder of the window's ignore list, made before the window.
struct TIgnoreListFolder {
    // Declared before listPath, whose initializer calls folder.PathOf: members are built in the
    // order of their declaration.
    test_support::TScratchFolder folder{L"UiIgnore"};
    const std::wstring listPath = folder.PathOf(L"ignore.json");
};

// The folder is the first base on purpose. Bases are built from left to right, so listPath exists
// when MainFormTest's constructor takes it, and it is destroyed only after the window. With the
// bases swapped, the window would be handed a string that is not yet built.
class IgnoreWindowTest : protected TIgnoreListFolder, public main_form_test::MainFormTest {
protected:
    IgnoreWindowTest() : MainFormTest(listPath) {}

    // Selects the rows and chooses the item at `place` on the list's menu.
    void Choose(const std::vector<size_t>& rows, int place, ui::TMainForm& window) {
        // Index -1 addresses all rows at once, so a selection left by an earlier call does not
        // join this one.
        window.EnhListView1.SetItemState(-1, 0, LVIS_SELECTED);
        for (const size_t row : rows)
            window.EnhListView1.SetItemState(static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
        // Has to be waiting before the message below is sent, as the menu runs its own message
        // loop and SendMessageW does not return while it is open. The action gives false until a
        // menu shows, and is then tried again. The position (-1, -1) is how Windows marks a
        // context menu asked for by keyboard.
        TPumpAction choose([&] {
            const HWND menu = ui_test_support::ShownPopupMenu();
            if (menu != nullptr) ui_test_support::ChoosePopupItem(menu, place);
            return menu != nullptr;
        });
        ::SendMessageW(window.Handle(), WM_CONTEXTMENU,
                       reinterpret_cast<WPARAM>(window.EnhListView1.Handle()), MAKELPARAM(-1, -1));
        // Works off what the menu left in the queue, so callers can check rows, file and boxes as
        // soon as Choose returns.
        app.ProcessMessages();
        // A failed ASSERT leaves only Choose, not the test that called it; it also needs Choose to
        // return void.
        ASSERT_TRUE(choose.Done()) << "no menu showed";
    }
    void Choose(const std::vector<size_t>& rows, int place) { Choose(rows, place, form); }

    // The rows as "key|name" lines; with `below`, only those under that
    // scratch key, as "<root> <path below it>|name".
    std::string Rows(const test_support::TScratchKey* below = nullptr) const {
        std::string lines;
        // Reads the findings the window holds, in their order there, so a test can compare the
        // whole text and catch a wrong order as well as a wrong row.
        for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i) {
            const scan::TFinding& row = form.ScanWindow().FindingAt(i);
            std::wstring key = CaptionOf(row);
            if (below != nullptr) {
                const size_t at = key.find(below->Path());
                // A scan of the real registry can list rows of the machine's own; they are left
                // out so that the checks depend on the scratch key alone.
                if (at == std::wstring::npos) continue;
                // Cuts the scratch path out and keeps the root: "HKEY_CURRENT_USER:
                // \<scratch>\Keep" with the name Path becomes "HKEY_CURRENT_USER \Keep|Path". A
                // twin under HKEY_USERS gives the same tail behind its own root, so a search for
                // the tail finds both.
                key = key.substr(0, key.find(L':')) + L" " + key.substr(at + below->Path().size());
            }
            lines += Narrow(key + L"|" + row.Name) + "\n";
        }
        return lines;
    }

    // The list on file as "key" and "key|name" lines.
    std::string Entries() const {
        // Loads the file anew through its own TIgnoreFile, so the result shows what was saved and
        // not what a window still holds in memory.
        const ignore::TLoadResult loaded = ignore::TIgnoreFile(listPath).Load();
        if (loaded.State == ignore::TLoadState::lsDamaged) return "damaged";
        std::string lines;
        // A key entry has no bar, while a value entry has one even when its name is empty.
        // "HKEY_LOCAL_MACHINE\Software\B|" is therefore the default value of B and not the key B.
        for (const ignore::TIgnoreEntry& entry : loaded.List.Entries())
            lines +=
                Narrow(entry.Kind == ignore::TIgnoreKind::ikKey ? entry.Key
                                                                : entry.Key + L"|" + entry.Name) +
                "\n";
        return lines;
    }
};

TEST_F(IgnoreWindowTest, IgnoreValueAndKeyTakeTheirRowsOutAndSaveTheList) {
    // HKEY_CURRENT_USER is a view of HKEY_USERS\<SID>, so one value can be listed under both
    // roots. The SID differs from user to user and has to be asked for at run time.
    const std::wstring sid = ignore::CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    const std::wstring hku = L"HKEY_USERS: \\" + sid;
    // Each row tests one border. Row 2 differs from row 0 in root and letter case only, row 1 in
    // the name, row 3 lies one key deeper, and row 4's key merely begins with the same letters.
    // Row 5 has no backslash after its colon, yet its entry is expected in the same form as the
    // others.
    const scan::TFinding rows[] = {
        FindingOf(L"HKEY_CURRENT_USER: \\Software\\A", L"P", L"C:\\Gone\\p.exe"),  // 0
        FindingOf(L"HKEY_CURRENT_USER: \\Software\\A", L"Q", L"C:\\Gone\\q.exe"),  // 1
        FindingOf(hku + L"\\SOFTWARE\\a", L"p", L"C:\\Gone\\p.exe"),               // 2: 0's twin
        FindingOf(L"HKEY_CURRENT_USER: \\Software\\A\\Sub", L"P", L"C:\\Gone\\s.exe"),  // 3
        FindingOf(L"HKEY_CURRENT_USER: \\Software\\AB", L"P", L"C:\\Gone\\b.exe"),      // 4
        FindingOf(L"HKEY_LOCAL_MACHINE: Software\\B", L"", L"C:\\Gone\\d.exe"),         // 5
    };
    // Left holds indexes into rows, and three checks are derived from it: the rows listed, the
    // count in the status bar and whether Remove is enabled.
    struct TCase {
        std::vector<size_t> Selected;
        int Command;
        std::vector<size_t> Left;  // the rows that stay, in order
        const char* Entries;
        const char* Why;
    };
    // In the last case six rows give four entries. Rows 0 and 1 share the key A, row 2 is A again
    // under HKEY_USERS and adds none, and rows 3, 4 and 5 add one each. A\Sub keeps its own entry
    // although A already covers it.
    const TCase cases[] = {
        {{0},
         kIgnoreValue,
         {1, 3, 4, 5},
         "HKEY_CURRENT_USER\\Software\\A|P\n",
         "a value, and its twin under HKEY_USERS\\<SID>"},
        {{2},
         kIgnoreValue,
         {1, 3, 4, 5},
         "HKEY_USERS\\"
         "%SID%\\SOFTWARE\\a|p\n",
         "the twin chosen: the row under HKEY_CURRENT_USER leaves too"},
        {{5},
         kIgnoreValue,
         {0, 1, 2, 3, 4},
         "HKEY_LOCAL_MACHINE\\Software\\B|\n",
         "the default value"},
        {{3},
         kIgnoreKey,
         {0, 1, 2, 4, 5},
         "HKEY_CURRENT_USER\\Software\\A\\Sub\n",
         "a key: only the rows in it or below"},
        {{1, 0},
         kIgnoreKey,
         {4, 5},
         "HKEY_CURRENT_USER\\Software\\A\n",
         "one key twice: one entry; every row under it (and its twin) leaves, not \\AB"},
        {{0, 1, 2, 3, 4, 5},
         kIgnoreKey,
         {},
         "HKEY_CURRENT_USER\\Software\\A\nHKEY_CURRENT_USER\\Software\\A\\Sub\n"
         "HKEY_CURRENT_USER\\Software\\AB\nHKEY_LOCAL_MACHINE\\Software\\B\n",
         "every row: none left"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        ::DeleteFileW(listPath.c_str());
        // With the file deleted and the rows added afresh, no case starts with the entries or the
        // gaps of the one before.
        form.ScanWindow().ClearFindings();
        for (const scan::TFinding& row : rows) form.ScanWindow().AddFinding(row);
        ASSERT_TRUE(form.RemoveBtn.Enabled()) << "rows listed, no scan: Remove enabled";
        // Puts text in the field first; otherwise the check that it is empty afterwards would pass
        // even if nothing cleared it.
        form.Edit1.SetText(L"shown");
        Choose(c.Selected, c.Command);

        // Built in the form Rows() uses without a key, caption and name joined by a bar, so the
        // two texts can be compared whole.
        std::string left;
        for (const size_t row : c.Left)
            left += Narrow(CaptionOf(rows[row]) + L"|" + rows[row].Name) + "\n";
        EXPECT_EQ(Rows(), left);
        // The table cannot hold the user's SID, so the five characters %SID% are replaced here.
        // Entries without the mark stay as they are.
        std::string entries = c.Entries;
        if (const size_t at = entries.find("%SID%"); at != std::string::npos)
            entries.replace(at, 5, Narrow(sid));
        EXPECT_EQ(Entries(), entries);
        EXPECT_EQ(Narrow(form.StatusBar1.Text()),
                  "Number of invalid references: " + std::to_string(c.Left.size()));
        EXPECT_TRUE(form.Edit1.Text().empty()) << "the detail fields are cleared";
        EXPECT_EQ(form.RemoveBtn.Enabled(), !c.Left.empty());
        EXPECT_EQ(form.ScanWindow().SelectedFindingCount(), 0u);
    }
    EXPECT_TRUE(app.Boxes.empty());
}

TEST_F(IgnoreWindowTest, AListThatCannotBeWrittenChangesNoRow) {
    folder.CreateFile(L"file");  // a file where the list's folder would be
    // A second window with a list path of its own; the fixture's form plays no part. Its path runs
    // through a plain file, so no folder can be made there and the save has to fail.
    ui::TMainForm broken{app, folder.PathOf(L"file\\ignore.json")};
    Open(broken);
    broken.ScanWindow().AddFinding(
        FindingOf(L"HKEY_CURRENT_USER: \\Software\\A", L"P", L"C:\\x\\y"));
    Choose({0}, kIgnoreValue, broken);
    // Fatal, because the lines below index Boxes[0].
    ASSERT_EQ(app.Boxes.size(), 1u);
    const std::string text = Narrow(app.Boxes[0].Text);
    // A result of 0 from rfind with position 0 means the text starts with this prefix. The reason
    // in the brackets is not compared; only the text before and after it is.
    EXPECT_EQ(text.rfind("The ignore list " + Narrow(folder.PathOf(L"file\\ignore.json")) +
                             " could not be written (",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("); it is as it was."), std::string::npos) << text;
    EXPECT_EQ(app.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
    // The row stays listed and selected, which holds only if the window takes rows away after a
    // save that worked, not before it.
    EXPECT_EQ(broken.ScanWindow().FindingCount(), 1u);
    EXPECT_EQ(broken.ScanWindow().SelectedFindingCount(), 1u);
}

// Scratch values under three keys, each naming a file in a missing folder.
class StaleValues {
public:
    StaleValues() : FKey(L"UiIgnore") {
        // The places have different parts to play: Keep is never ignored, Value has one value
        // ignored and one left, and Key is ignored as a whole together with Below.
        for (const wchar_t* place :
             {L"Keep|Path", L"Value|Path", L"Value|Other", L"Key|Path", L"Key\\Below|Path"}) {
            const std::wstring text = place;
            // Splits at the bar: "Key\Below|Path" gives the key Key\Below and the value name Path.
            const size_t bar = text.find(L'|');
            FKey.SetString(text.substr(0, bar), text.substr(bar + 1), L"C:\\OrvaneGone\\x.exe");
        }
    }
    const test_support::TScratchKey& Key() const { return FKey; }

private:
    test_support::TScratchKey FKey;
};

// The row of a scratch value under HKEY_CURRENT_USER.
size_t RowOf(const ui::TMainForm& form, const test_support::TScratchKey& key,
             const std::wstring& below, const std::wstring& name) {
    // Matches the whole caption, root included, so the twin of the same value under HKEY_USERS is
    // not returned in its place.
    const std::wstring keyText = L"HKEY_CURRENT_USER: \\" + key.Path() + below;
    for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i) {
        const scan::TFinding& row = form.ScanWindow().FindingAt(i);
        if (CaptionOf(row) == keyText && row.Name == name) return i;
    }
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the caller goes on with row 0.
    ADD_FAILURE() << "no row for " << Narrow(below + L"|" + name);
    return 0;
}

TEST_F(IgnoreWindowTest, IgnoredRowsStayOutOfTheScanThatEndsRemove) {
    const StaleValues stale;
    // The rows are checked directly after this call, which therefore has to return only once the
    // scan has ended.
    form.StartBtnClick();
    for (const char* row :
         {"\\Keep|Path", "\\Value|Path", "\\Value|Other", "\\Key|Path", "\\Key\\Below|Path"})
        ASSERT_NE(Rows(&stale.Key()).find(std::string("HKEY_CURRENT_USER ") + row + "\n"),
                  std::string::npos)
            << row << " not in\n"
            << Rows(&stale.Key());

    // RowOf is asked again before each Choose, because rows that leave the list move the indexes
    // of those after them.
    Choose({RowOf(form, stale.Key(), L"\\Value", L"Path")}, kIgnoreValue);
    Choose({RowOf(form, stale.Key(), L"\\Key", L"Path")}, kIgnoreKey);
    const std::string left = Rows(&stale.Key());
    EXPECT_NE(left.find("HKEY_CURRENT_USER \\Keep|Path\n"), std::string::npos) << left;
    EXPECT_NE(left.find("HKEY_CURRENT_USER \\Value|Other\n"), std::string::npos) << left;
    EXPECT_EQ(left.find("Value|Path"), std::string::npos) << left;
    // One search covers Key, Key\Below and their twins. It cannot hit by chance: Rows has cut the
    // scratch path out, and the root names spell KEY in capitals.
    EXPECT_EQ(left.find("Key"), std::string::npos) << "nor any twin under HKEY_USERS:\n" << left;

    // Remove takes Keep away; the scan after it keeps the list's rows away,
    // and enters no ignored key (Key\Below would be listed).
    app.Answer = IDYES;
    // Place 0 is Remove, and the IDYES set above is the answer to its question. The rows read
    // after this come from the scan that follows the removal.
    Choose({RowOf(form, stale.Key(), L"\\Keep", L"Path")}, 0);
    ASSERT_FALSE(stale.Key().ValueExists(L"Keep", L"Path")) << "Remove ran";
    const std::string rescanned = Rows(&stale.Key());
    EXPECT_NE(rescanned.find("HKEY_CURRENT_USER \\Value|Other\n"), std::string::npos) << rescanned;
    // Keep is gone because its value was deleted, the other two because the list holds them.
    for (const char* gone : {"Keep", "Value|Path", "Key"})
        EXPECT_EQ(rescanned.find(gone), std::string::npos) << gone << " in\n" << rescanned;
}

TEST_F(IgnoreWindowTest, AListThatCannotBeReadIsToldOnceAndKeptAside) {
    const StaleValues stale;
    // The file is valid JSON but for its version number, and the key it names is a wide one: a
    // scan that used it all the same would drop everything under HKEY_CURRENT_USER\Software.
    const std::string damaged = "{\"version\": 2, \"keys\": [\"HKEY_CURRENT_USER\\\\Software\"]}";
    WriteBytes(listPath, damaged);
    form.StartBtnClick();
    ASSERT_EQ(app.Boxes.size(), 1u) << "one warning, not one per use";
    EXPECT_EQ(Narrow(app.Boxes[0].Text),
              "The ignore list " + Narrow(listPath) +
                  " cannot be read: its \"version\" is 2, not 1. This scan ignores nothing; the "
                  "file is left as it is.");
    EXPECT_EQ(Narrow(app.Boxes[0].Caption), "Warning");
    EXPECT_EQ(app.Boxes[0].Type, UINT(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(app.Boxes[0].Owner, form.Handle());
    EXPECT_NE(Rows(&stale.Key()).find("HKEY_CURRENT_USER \\Keep|Path\n"), std::string::npos)
        << "the scan ignored nothing";
    EXPECT_EQ(ReadBytes(listPath), damaged) << "the file is untouched";

    // Ignoring a value while the file cannot be read starts a new list. The old bytes move to the
    // name ending in .damaged, and the new file holds this entry alone, with nothing taken over
    // from the old one.
    Choose({RowOf(form, stale.Key(), L"\\Keep", L"Path")}, kIgnoreValue);
    EXPECT_EQ(ReadBytes(listPath + L".damaged"), damaged);
    EXPECT_EQ(Entries(), "HKEY_CURRENT_USER\\" + Narrow(stale.Key().Path()) + "\\Keep|Path\n");
    EXPECT_EQ(app.Boxes.size(), 1u);

    // Emptied so that the check after the second scan sees only that scan's boxes.
    app.Boxes.clear();
    form.StartBtnClick();
    EXPECT_TRUE(app.Boxes.empty()) << "the list reads now";
    EXPECT_EQ(Rows(&stale.Key()).find("Keep"), std::string::npos) << "Start used the list";
    // Shows that the scan did list rows, so Keep's absence above comes from the list and not from
    // an empty result.
    EXPECT_NE(Rows(&stale.Key()).find("Value|Path"), std::string::npos);
}

// The rows of a list control as it shows them, as "column 0|column 1" lines.
std::string ListRows(HWND list) {
    std::string lines;
    // Asks the control and not the form behind it, so the lines come in the order on the screen,
    // after a sort too.
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        for (int column = 0; column < 2; ++column) {
            // Emptied for each cell, so no text of the cell before remains; a text longer than 255
            // characters is cut.
            wchar_t text[256] = {};
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = text;
            item.cchTextMax = 256;
            ::SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
            if (column > 0) lines += '|';
            lines += Narrow(text);
        }
        lines += "\n";
    }
    return lines;
}

void SendKey(HWND window, WPARAM key) {
    ::SendMessageW(window, WM_KEYDOWN, key, 1);
    ::SendMessageW(window, WM_KEYUP, key, 1 | (3LL << 30));
}

TEST_F(IgnoreWindowTest, TheIgnoreListWindowListsStopsIgnoringAndCloses) {
    {
        SCOPED_TRACE("not while a scan runs");
        bool opened = false;
        // Acts only once the scan is pumping messages, from inside StartBtnClick. The second
        // command stops the scan, so the test does not wait for it to run to its end.
        TPumpAction during([&] {
            if (!form.ScanWindow().Commands().Pumping()) return false;
            // Only needed if the window opens when it should not: being modal, it would hold up
            // the SendMessageW below, so this action notes it and closes it.
            TPumpAction close([&] {
                for (const HWND w : ui_test_support::ThreadWindows(ui::kIgnoreListClassName)) {
                    opened = true;
                    ::PostMessageW(w, WM_CLOSE, 0, 0);
                }
                return true;
            });
            ::SendMessageW(form.Handle(), WM_COMMAND, ui::idIgnoreList1, 0);
            ::SendMessageW(form.Handle(), WM_COMMAND, ui::idStopBtn, 0);
            return true;
        });
        form.StartBtnClick();
        ASSERT_TRUE(during.Done());
        EXPECT_FALSE(opened);
        app.Boxes.clear();
    }
    // Keys and values are added in turn, but the window is expected to show both keys first and
    // then the values, each in the order added. The root given as HKCU comes back as
    // HKEY_CURRENT_USER.
    ignore::TIgnoreList list;
    list.AddValue(L"HKCU\\Software\\A", L"Path");
    list.AddKey(L"HKEY_LOCAL_MACHINE\\Software\\Vendor");
    list.AddValue(L"HKEY_CURRENT_USER\\Software\\B", L"");
    list.AddKey(L"HKEY_CURRENT_USER\\Software\\C");
    ignore::TIgnoreFile(listPath).Save(list);

    // Filled in by the action while the modal window is open and checked after it has closed, so a
    // failed check cannot leave the window standing.
    std::string caption, shown, afterStop, afterDelete;
    bool ownerDisabled = false, forced = false;
    const uint64_t start = ::GetTickCount64();
    TPumpAction act([&] {
        const std::vector<HWND> windows = ui_test_support::ThreadWindows(ui::kIgnoreListClassName);
        if (windows.empty() || !::IsWindowVisible(windows[0])) return false;
        const HWND window = windows[0], view = ::GetDlgItem(window, ui::idIgnoreListView1);
        wchar_t text[64] = {};
        ::GetWindowTextW(window, text, 64);
        caption = Narrow(text);
        ownerDisabled = !::IsWindowEnabled(form.Handle());
        shown = ListRows(view);
        // Rows 1 and 2 are Software\C and A|Path, one key and one value, so a single click has to
        // take off both kinds. Vendor and B stay.
        for (const WPARAM row : {1, 2}) {
            LVITEMW item{};
            item.state = item.stateMask = LVIS_SELECTED;
            ::SendMessageW(view, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
        ::SendMessageW(::GetDlgItem(window, ui::idStopIgnoringBtn), BM_CLICK, 0, 0);
        // BM_CLICK is sent, not posted, so the button's work is done by now and the file can be
        // read at once.
        afterStop = ListRows(view) + "on file:\n" + Entries();
        {
            // The block ends the hold on Ctrl before Delete and Escape follow, which are meant as
            // plain keys.
            const ui_test_support::TKeysHeld control{VK_CONTROL};
            SendKey(view, 'A');
        }
        SendKey(view, VK_DELETE);
        afterDelete = ListRows(view) + "on file:\n" + Entries();
        // Posted, so that the window gets the key from its own message loop after this action has
        // returned, and does not close in the middle of it.
        ui_test_support::PostKey(view, VK_ESCAPE);
        return true;
    });
    TPumpAction guard([&] {  // a window Escape did not close goes after ten seconds
        // Without this limit the SendMessageW below would never return if Escape failed, and the
        // test would hang. The forced flag turns that case into a failure.
        if (::GetTickCount64() - start < 10000) return false;
        for (const HWND w : ui_test_support::ThreadWindows(ui::kIgnoreListClassName)) {
            forced = true;
            ::PostMessageW(w, WM_CLOSE, 0, 0);
        }
        return true;
    });
    ::SendMessageW(form.Handle(), WM_COMMAND, ui::idIgnoreList1, 0);  // as the menu sends it

    ASSERT_TRUE(act.Done());
    EXPECT_EQ(caption, "Ignore List");
    EXPECT_TRUE(ownerDisabled) << "modal";
    EXPECT_EQ(shown,
              "HKEY_LOCAL_MACHINE\\Software\\Vendor|(key and subkeys)\n"
              "HKEY_CURRENT_USER\\Software\\C|(key and subkeys)\n"
              "HKEY_CURRENT_USER\\Software\\A|Path\n"
              "HKEY_CURRENT_USER\\Software\\B|(Default)\n");
    EXPECT_EQ(afterStop,
              "HKEY_LOCAL_MACHINE\\Software\\Vendor|(key and subkeys)\n"
              "HKEY_CURRENT_USER\\Software\\B|(Default)\n"
              "on file:\n"
              "HKEY_LOCAL_MACHINE\\Software\\Vendor\n"
              "HKEY_CURRENT_USER\\Software\\B|\n")
        << "Stop Ignoring saves at once";
    EXPECT_EQ(afterDelete, "on file:\n") << "Ctrl+A, then Delete";
    EXPECT_FALSE(forced) << "Escape closed the window";
    EXPECT_TRUE(ui_test_support::ThreadWindows(ui::kIgnoreListClassName).empty());
    EXPECT_TRUE(::IsWindowEnabled(form.Handle()));
    EXPECT_TRUE(app.Boxes.empty());
}

}  // namespace

namespace {

// The Ignore List window made by hand: Stop Ignoring waits for a selection,
// the entries sort by either column, and Stop Ignoring takes off the entries
// the sorted list shows selected.
TEST_F(IgnoreWindowTest, TheIgnoreListSortsAndStopIgnoringWaitsForASelection) {
    // The lower-case b lies between A and C on purpose: in plain character order it would come
    // after C, so the expected A, b, C shows that case is ignored.
    ignore::TIgnoreList list;
    list.AddValue(L"HKCU\\Software\\b", L"Path");
    list.AddValue(L"HKCU\\Software\\A", L"Path");
    list.AddKey(L"HKEY_CURRENT_USER\\Software\\C");
    ignore::TIgnoreFile(listPath).Save(list);
    // Built directly and not opened modally, so the test keeps control and can call its methods
    // without an action waiting in a message loop.
    ui::TIgnoreListForm window(app, form.Handle(), listPath);
    ::ShowWindow(window.Handle(), SW_SHOW);
    app.ProcessMessages();
    const HWND view = window.ListView1.Handle();
    EXPECT_FALSE(window.StopIgnoringBtn.Enabled()) << "nothing selected";

    // Clicks the middle of the column's header as the mouse would, then lets the queue run so that
    // the sort is done when the caller reads the rows.
    const auto clickHeader = [&](int column) {
        RECT r{};
        ::SendMessageW(window.ListView1.Header(), HDM_GETITEMRECT, column,
                       reinterpret_cast<LPARAM>(&r));
        ui_test_support::ClickAt(window.ListView1.Header(),
                                 POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        app.ProcessMessages();
    };
    clickHeader(0);
    EXPECT_EQ(ListRows(view),
              "HKEY_CURRENT_USER\\Software\\A|Path\n"
              "HKEY_CURRENT_USER\\Software\\b|Path\n"
              "HKEY_CURRENT_USER\\Software\\C|(key and subkeys)\n");
    // A second click on the same header turns the order round, from A, b, C to C, b, A.
    clickHeader(0);
    EXPECT_EQ(ListRows(view),
              "HKEY_CURRENT_USER\\Software\\C|(key and subkeys)\n"
              "HKEY_CURRENT_USER\\Software\\b|Path\n"
              "HKEY_CURRENT_USER\\Software\\A|Path\n");

    window.ListView1.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);  // ...\b
    app.ProcessMessages();
    EXPECT_TRUE(window.StopIgnoringBtn.Enabled());
    window.StopIgnoringBtnClick();
    EXPECT_EQ(ListRows(view),
              "HKEY_CURRENT_USER\\Software\\C|(key and subkeys)\n"
              "HKEY_CURRENT_USER\\Software\\A|Path\n")
        << "the row shown selected went, and the order stays";
    // The selected entry has left and nothing else took over its selection, so the button waits
    // again.
    EXPECT_FALSE(window.StopIgnoringBtn.Enabled());
    EXPECT_EQ(Entries(), "HKEY_CURRENT_USER\\Software\\C\nHKEY_CURRENT_USER\\Software\\A|Path\n");

    RECT client{};
    ::GetClientRect(view, &client);
    // The client area starts at 0, so its right edge is its width; a larger sum would push part of
    // the Value column out of view.
    EXPECT_LE(window.ListView1.ColumnWidth(0) + window.ListView1.ColumnWidth(1), client.right)
        << "the fitted Key column leaves Value in the window";
}

}  // namespace
