// The Backups window and the Settings menu that opens it: the menu's entries
// across a scan, the lists of backups and of values, and Restore and Delete
// through the window, checked against the real registry and folder.
#include <gtest/gtest.h>

#include <memory>

#include "main_form_fixture.h"
#include "removal/backup_file.h"
#include "removal/reg_text.h"
#include "removal/removal_support.h"
#include "restore/backup_list.h"
#include "restore/restore_command.h"
#include "support/window_input.h"
#include "ui/BackupsUnit.h"
#include "ui/MessageTexts.h"
#include "win32/dpi.h"
#include "win32/form.h"

namespace {

using main_form_test::StaleKey;
using removal::TBackupKey;
using namespace removal_test_support;
using test_support::Narrow;
using ui_test_support::TPumpAction;

// The Settings drop-down as the user sees it when it opens: each item, a
// separator as "-", grayed ones marked.
std::string SettingsItems(HWND form, HMENU settings) {
    ::SendMessageW(form, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(settings), 1);
    // The message above gives the form its chance to gray or enable items, as when the user opens
    // the menu; without it the states could be those of an earlier moment. Its last argument, 1,
    // is the drop-down's position in the main menu, the same one the test passes to GetSubMenu.
    std::string items;
    for (int i = 0; i < ::GetMenuItemCount(settings); ++i) {
        const UINT state = ::GetMenuState(settings, static_cast<UINT>(i), MF_BYPOSITION);
        wchar_t text[64] = {};
        ::GetMenuStringW(settings, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        if (i > 0) items += ", ";
        // Separators are sorted out first because they have no text to show. The texts of the
        // others keep their & marks, so the expected strings contain them too.
        if (state & MF_SEPARATOR)
            items += "-";
        else
            items += Narrow(text) + ((state & (MF_GRAYED | MF_DISABLED)) ? " (grayed)" : "");
    }
    return items;
}

std::string Cell(const win32::TListView& list, int row, int column) {
    return test_support::ListCellText(list.Handle(), row, column);
}

// Every row of a list, its cells joined by " | ".
std::vector<std::string> Rows(const win32::TListView& list, int columns) {
    std::vector<std::string> rows;
    // The loop asks the control itself for each cell, so a sort shows up as a changed order of
    // rows. A row of two cells reads "a | b", and an empty cell leaves nothing after its bar.
    for (size_t i = 0; i < list.ItemCount(); ++i) {
        std::string row;
        for (int c = 0; c < columns; ++c)
            row += (c > 0 ? " | " : "") + Cell(list, static_cast<int>(i), c);
        rows.push_back(row);
    }
    return rows;
}

// The header's arrow on each column: "^" up, "v" down, "-" none.
std::string HeaderArrows(const win32::TListView& list) {
    return test_support::HeaderArrows(list.Header());
}

// Has no scratch folder of its own: these tests open the window through the menu command, and that
// window lists the default backup folder.
class BackupsMenuTest : public main_form_test::MainFormTest {};

TEST_F(BackupsMenuTest, SettingsHoldsItsEntriesInOrderAndGraysTheNewOnesDuringAScan) {
    const StaleKey stale;
    const HMENU settings = ::GetSubMenu(form.MainMenu1.get(), 1);
    const std::string idle = "&Show Grid, &Thorough Scan, -, &Ignore List..., &Backups...";
    EXPECT_EQ(SettingsItems(form.Handle(), settings), idle) << "before a scan";
    std::string scanning;
    TPumpAction look([&] {
        // The action is tried again until the scan runs its messages. Reading the menu earlier
        // would only show the idle state.
        if (!form.ScanWindow().Commands().Pumping()) return false;
        scanning = SettingsItems(form.Handle(), settings);
        // Stops the scan from inside, so StartBtnClick returns without going through the whole
        // registry.
        form.StopBtnClick();
        return true;
    });
    form.StartBtnClick();
    ASSERT_TRUE(look.Done());
    EXPECT_EQ(scanning,
              "&Show Grid, &Thorough Scan (grayed), -, &Ignore List... (grayed), &Backups... "
              "(grayed)");
    // Compared with the same string as before the scan: the three grayed entries must all come
    // back, and Show Grid is not grayed at any time.
    EXPECT_EQ(SettingsItems(form.Handle(), settings), idle) << "after the scan";
}

TEST_F(BackupsMenuTest, BackupsOpensAModalWindowThatEscapeCloses) {
    std::string caption;
    bool ownerDisabled = false;
    TPumpAction inside([&] {
        const std::vector<HWND> windows = ui_test_support::ThreadWindows(ui::kBackupsClassName);
        // The window may not exist yet when messages first run, so the action waits for it instead
        // of giving up.
        if (windows.empty()) return false;
        wchar_t text[64] = {};
        ::GetWindowTextW(windows.front(), text, 64);
        caption = Narrow(text);
        ownerDisabled = !::IsWindowEnabled(form.Handle());
        // The key goes to the list and not to the window, because the list is where a user's focus
        // would be; Escape has to work from there.
        ui_test_support::PostKey(::GetDlgItem(windows.front(), ui::idBackupsListView1), VK_ESCAPE);
        return true;
    });
    ::SendMessageW(form.Handle(), WM_COMMAND, ui::idBackups1, 0);  // returns once it closed
    ASSERT_TRUE(inside.Done());
    EXPECT_EQ(caption, "Backups");
    EXPECT_TRUE(ownerDisabled) << "the window is modal";
    EXPECT_TRUE(ui_test_support::ThreadWindows(ui::kBackupsClassName).empty());
    EXPECT_TRUE(::IsWindowEnabled(form.Handle()));
}

// Gives each test a registry key and a folder of its own, writes backups into that folder and
// opens the window on it directly, without the modal command. A test's window is a local, so it is
// gone before the members it was built from.
class BackupsTest : public main_form_test::MainFormTest {
protected:
    void ClickHeader(const win32::TListView& list, int column) {
        test_support::ClickHeaderItem(list.Header(), column);
        // The release of the click is only posted, so the sort happens while these messages run.
        // Reading the rows before this would show the old order.
        app.ProcessMessages();
    }
    test_support::TScratchKey key{L"UiBackups"};
    test_support::TScratchFolder folder{L"UiBackups"};
    // Initialised from folder, so it has to stay declared after it.
    std::wstring backups = folder.PathOf(L"Backups");
    scan::TRegistryCursor registry;

    // Gives a path under the scratch key the full root name that a backup file's key lines use.
    std::wstring Full(const std::wstring& sub) const {
        return L"HKEY_CURRENT_USER\\" + key.PathOf(sub);
    }
    // A backup file as Remove writes one, last written on `day` of December
    // 2026 (UTC).
    std::wstring Backup(WORD day, const std::wstring& text) {
        std::wstring path;
        DWORD error = 0;
        // The fields run year, month, day of week, day, hour. The day of week is left at 0 because
        // the conversion to a FILETIME ignores it.
        const SYSTEMTIME time{2026, 12, 0, day, 10, 0, 0, 0};
        EXPECT_TRUE(removal::TryWriteBackupFile(backups, time, text, path, error));
        FILETIME written{};
        ::SystemTimeToFileTime(&time, &written);
        // The file was written just now, so its time is set afterwards to the day asked for;
        // otherwise all backups of a test would be about equally old and their order by date would
        // mean nothing. The right to write attributes is enough for this, and the handle closes on
        // return, before a window reads the file.
        const base::UniqueFile file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                                  OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &written));
        return path;
    }
    std::unique_ptr<ui::TBackupsForm> Open() {
        auto window = std::make_unique<ui::TBackupsForm>(app, form.Handle(), registry, backups,
                                                         form.ScanWindow());
        ::ShowWindow(window->Handle(), SW_SHOW);
        // Lets the window handle the messages that showing it has queued, so a test starts from a
        // settled state.
        app.ProcessMessages();
        return window;
    }
    // Clicks by position, 10 pixels in from the row's left edge and at half its height, so the row
    // has to exist and be in view. The messages run afterwards to let the selection and the list
    // of values follow.
    void ClickRow(const win32::TListView& list, size_t row) {
        const RECT bounds = list.ItemBounds(row);
        ui_test_support::ClickAt(list.Handle(),
                                 POINT{bounds.left + 10, (bounds.top + bounds.bottom) / 2});
        app.ProcessMessages();
    }
    // BM_CLICK is sent, so this returns only after the button's command has ended. For Restore
    // that means after the whole restore, which is why checks made during it need an action from
    // the message loop.
    static void Click(const win32::TButton& button) {
        ::SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    }
};

TEST_F(BackupsTest, ListsTheBackupsNewestFirstAndTheSelectedOnesValues) {
    const auto raw = [](DWORD type, std::vector<BYTE> data) { return scan::TRawValue{type, data}; };
    // Holds five values under two keys, chosen for their edge cases: a default value without a
    // name, a string of four characters with a NUL after "42", and a value with no data at all.
    const std::wstring older = Backup(
        1, removal::FormatRegFile({{Full(L"A"),
                                    {{L"Path", raw(REG_SZ, BytesOf(L"C:\\Gone\\a.exe"))},
                                     {L"", raw(REG_EXPAND_SZ, BytesOf(L"%SystemDrive%\\Gone"))},
                                     {L"Cut", raw(REG_SZ, BytesOf(std::wstring(L"42\0x", 4)))},
                                     {L"Empty", raw(REG_EXPAND_SZ, {})}}},
                                   {L"HKEY_LOCAL_MACHINE\\Software\\OrvaneTest\\B",
                                    {{L"Help", raw(REG_SZ, BytesOf(L"C:\\Gone\\b.chm"))}}}}));
    Backup(2, L"Windows Registry Editor Version 5.00\r\n");  // damaged: no blank line
    const std::wstring newest =
        Backup(3, removal::FormatRegFile(
                      {{Full(L"C"), {{L"Only", raw(REG_SZ, BytesOf(L"C:\\Gone\\c.exe"))}}}}));
    const auto window = Open();
    // The expected date goes through the program's own formatting, because the text depends on the
    // time zone and the settings of the machine.
    const auto date = [](WORD day) {
        const SYSTEMTIME time{2026, 12, 0, day, 10, 0, 0, 0};
        FILETIME utc{};
        ::SystemTimeToFileTime(&time, &utc);
        return Narrow(restore::LocalDateText(utc));
    };
    EXPECT_EQ(Rows(window->ListView1, 2),
              (std::vector<std::string>{date(3) + " | 1", date(2) + " | (cannot be read)",
                                        date(1) + " | 5"}));
    EXPECT_EQ(HeaderArrows(window->ListView1), "v-") << "newest first, by date";
    EXPECT_FALSE(::IsWindowVisible(window->EmptyLabel.Handle()));
    const HWND list = window->ListView1.Handle();
    // EmptyLabel is a child of the list, so the search goes through the list's Static children.
    // Each call passes the last one found in order to get the next, until none is left.
    for (HWND label = ::FindWindowExW(list, nullptr, L"Static", nullptr); label != nullptr;
         label = ::FindWindowExW(list, label, L"Static", nullptr))
        EXPECT_FALSE(::IsWindowVisible(label)) << "no text over the rows";
    EXPECT_EQ(window->SelectedBackup(), std::optional<size_t>(0)) << "the newest is selected";
    EXPECT_EQ(Rows(window->ListView2, 3).size(), 1u) << "with its values";
    EXPECT_TRUE(window->RestoreBtn.Enabled());
    EXPECT_TRUE(window->DeleteBtn.Enabled());

    // By count: the one that cannot be read first; the selection stays.
    ClickHeader(window->ListView1, 1);
    EXPECT_EQ(Rows(window->ListView1, 2),
              (std::vector<std::string>{date(2) + " | (cannot be read)", date(3) + " | 1",
                                        date(1) + " | 5"}));
    EXPECT_EQ(HeaderArrows(window->ListView1), "-^");
    // SelectedBackup gives an index into Backups and not a row on screen. After the sort by count
    // the newest backup stands in the second row, so its path is looked up through the index.
    EXPECT_EQ(Narrow(window->Backups()[*window->SelectedBackup()].Path), Narrow(newest));
    // Two clicks are needed: the first click on a column that was not sorted by sorts it upwards,
    // and the second turns it round to newest first, as at the start.
    ClickHeader(window->ListView1, 0);
    ClickHeader(window->ListView1, 0);
    EXPECT_EQ(HeaderArrows(window->ListView1), "v-");

    // Back in date order the rows are days 3, 2 and 1, so row 2 is the oldest backup, the one with
    // five values.
    ClickRow(window->ListView1, 2);
    // The Key column puts a backslash before the path under HKEY_CURRENT_USER and none under
    // HKEY_LOCAL_MACHINE; the expected rows keep that difference.
    const std::string a = "HKEY_CURRENT_USER: \\" + Narrow(key.PathOf(L"A"));
    EXPECT_EQ(Rows(window->ListView2, 3),
              (std::vector<std::string>{
                  a + " | Path | C:\\Gone\\a.exe",
                  a + " |  | %SystemDrive%\\Gone",       // the default value
                  a + " | Cut | 42", a + " | Empty | ",  // up to the first NUL
                  "HKEY_LOCAL_MACHINE: Software\\OrvaneTest\\B | Help | C:\\Gone\\b.chm"}));
    EXPECT_TRUE(window->RestoreBtn.Enabled());
    EXPECT_TRUE(window->DeleteBtn.Enabled());
    {
        SCOPED_TRACE("Key and Data fitted to their texts, within the list");
        const HWND list = window->ListView2.Handle();
        const auto width = [&](const std::string& text) {
            // Copying character by character is a correct conversion only because the texts
            // measured here are plain ASCII.
            const std::wstring wide(text.begin(), text.end());
            return static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                   reinterpret_cast<LPARAM>(wide.c_str())));
        };
        RECT client{};
        ::GetClientRect(list, &client);
        const int total = window->ListView2.ColumnWidth(0) + window->ListView2.ColumnWidth(1) +
                          window->ListView2.ColumnWidth(2);
        // The three columns together may not be wider than the client area, or the list would need
        // to scroll sideways.
        EXPECT_LE(total, client.right);
        // Only the start of the longer key text is measured, since the column may cut a long key
        // to stay within the list. The Data column below has to hold its longest text whole.
        EXPECT_GT(window->ListView2.ColumnWidth(0), width("HKEY_LOCAL_MACHINE: Software\\"));
        EXPECT_GT(window->ListView2.ColumnWidth(2), width("%SystemDrive%\\Gone"));
    }
    // The values by name, both ways.
    ClickHeader(window->ListView2, 1);
    EXPECT_EQ(Cell(window->ListView2, 0, 1), "") << "the default value's empty name first";
    // The five names in order are the empty one, Cut, Empty, Help and Path, so Path is in row 4.
    // The next click turns this round and brings it to row 0.
    EXPECT_EQ(Cell(window->ListView2, 4, 1), "Path");
    ClickHeader(window->ListView2, 1);
    EXPECT_EQ(Cell(window->ListView2, 0, 1), "Path");
    EXPECT_EQ(HeaderArrows(window->ListView2), "-v-");

    // Row 1 is the damaged file of day 2. Selecting it has to clear the values of the row selected
    // before, and going back to row 0 has to list that backup's one value again.
    ClickRow(window->ListView1, 1);
    EXPECT_TRUE(Rows(window->ListView2, 3).empty()) << "a damaged file lists no values";
    ClickRow(window->ListView1, 0);
    EXPECT_EQ(Rows(window->ListView2, 3).size(), 1u) << Narrow(newest);
    // Listing and selecting a damaged file tells of it in the row alone, without a message box.
    EXPECT_TRUE(app.Boxes.empty());
}

// The size of a binary value is a counted text: each count reads its own form.
TEST(BackupRows, ABinaryValueReadsAsItsSizeInEitherForm) {
    for (const size_t size : {0u, 1u, 2u}) {
        const scan::TRawValue value{REG_BINARY, std::vector<BYTE>(size, 7)};
        EXPECT_EQ(Narrow(ui::DataText(value)), "(binary, " + std::to_string(size) + " bytes)");
    }
}

TEST_F(BackupsTest, WithoutBackupsTheListSaysSoAndNothingCanBeDone) {
    const auto window = Open();
    EXPECT_EQ(window->ListView1.ItemCount(), 0u);
    EXPECT_TRUE(::IsWindowVisible(window->EmptyLabel.Handle()));
    // As a child of the list the label moves and hides with it.
    EXPECT_EQ(::GetParent(window->EmptyLabel.Handle()), window->ListView1.Handle())
        << "in the list";
    EXPECT_EQ(Narrow(window->EmptyLabel.Text()),
              "No backups yet. Remove saves one before it deletes anything.");
    EXPECT_FALSE(window->RestoreBtn.Enabled());
    EXPECT_FALSE(window->DeleteBtn.Enabled());
}

// The registry holds Kept as in the backup, Changed with other data, and no Removed. The one
// question is about Changed: Yes writes it and Removed, so 2 are restored and Kept is left; No
// writes Removed alone, so 1 is restored and 2 are left; Cancel writes nothing.
TEST_F(BackupsTest, RestoreWritesBackTheRemovedValueAndAsksForTheChangedOne) {
    const std::vector<BYTE> kept = BytesOf(L"C:\\Kept\\x.exe"),
                            saved = BytesOf(L"C:\\Saved\\x.exe"),
                            newer = BytesOf(L"C:\\Newer\\x.exe");
    struct TCase {
        const char* Why;
        int Answer;
        bool RemovedBack, ChangedReplaced;
        const char* Summary;  // the information box; none after Cancel
    };
    const TCase cases[] = {
        {"Yes: both written", IDYES, true, true, "2 values were restored, 1 was left as it is."},
        {"No: only the removed one", IDNO, true, false,
         "1 value was restored, 2 were left as they are."},
        {"Cancel: nothing", IDCANCEL, false, false, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Each answer starts from the same state. Both the folder and the key are reset, since the
        // case before may have added a second backup and written values.
        test_support::RemoveTree(backups);
        key.DeleteKey(L"App");
        key.SetString(L"App", L"Kept", L"C:\\Kept\\x.exe");
        key.SetString(L"App", L"Changed", L"C:\\Newer\\x.exe");
        const std::wstring file =
            Backup(5, removal::FormatRegFile({{Full(L"App"),
                                               {{L"Kept", {REG_SZ, kept}},
                                                {L"Removed", {REG_SZ, saved}},
                                                {L"Changed", {REG_SZ, saved}}}}}));
        const auto window = Open();
        ClickRow(window->ListView1, 0);
        app.Boxes.clear();
        // The reply that the program's message boxes get. The boxes themselves are recorded in
        // app.Boxes, in the order they were asked for.
        app.Answer = c.Answer;
        Click(window->RestoreBtn);

        // Kept is the same after each answer; Changed has the backup's data only after Yes.
        TSnapshot expected{
            {EntryOf(L"App", L"Kept"), {REG_SZ, kept}},
            {EntryOf(L"App", L"Changed"), {REG_SZ, c.ChangedReplaced ? saved : newer}}};
        // Added only where it should exist, so that a Removed written after Cancel shows up as a
        // difference.
        if (c.RemovedBack) expected[EntryOf(L"App", L"Removed")] = {REG_SZ, saved};
        const TSnapshot now = Snapshot(key.Path());
        EXPECT_EQ(now, expected) << Difference(expected, now);
        ASSERT_GE(app.Boxes.size(), 1u);
        EXPECT_EQ(Narrow(app.Boxes[0].Text),
                  "1 of these values was changed after the backup was made. Replace it with the "
                  "backup's data?");
        EXPECT_EQ(app.Boxes[0].Type, UINT(MB_ICONWARNING | MB_YESNOCANCEL));
        // The question belongs to the Backups window and not to the main form, so it is the
        // Backups window that it blocks.
        EXPECT_EQ(app.Boxes[0].Owner, window->Handle());
        // The question alone after Cancel, otherwise the question and then the summary. The size
        // is asserted because the second box is read below.
        ASSERT_EQ(app.Boxes.size(), c.Summary ? 2u : 1u);
        if (c.Summary) {
            EXPECT_EQ(Narrow(app.Boxes[1].Text), c.Summary);
            EXPECT_EQ(app.Boxes[1].Type, UINT(MB_ICONINFORMATION | MB_OK));
        }
        // A Yes saved the newer value first: the list shows that backup too,
        // and the restored one stays selected.
        EXPECT_EQ(window->Backups().size(), c.ChangedReplaced ? 2u : 1u);
        // The optional has to hold a value before the next line reads it.
        ASSERT_TRUE(window->SelectedBackup().has_value());
        EXPECT_EQ(window->Backups()[*window->SelectedBackup()].Path, file);
    }
}

// A backup of many values restored in the window: its events run while it
// compares and writes, its bar shows how far it is, and no command starts
// in it; every value is written, and one summary tells it.
TEST_F(BackupsTest, RestorePumpsAndShowsItsProgressAndNoCommandStartsInIt) {
    // Has to be large enough for Restore to run messages before it is done; with too few values
    // the action below would find no moment inside it.
    constexpr int kValues = 1500;
    std::vector<removal::TBackupValue> values;
    TSnapshot expected;
    for (int i = 0; i < kValues; ++i) {
        const std::wstring name = L"V" + std::to_wstring(i);
        // Each value has data of its own, so a value written under the wrong name would show in
        // the comparison.
        const std::vector<BYTE> data = BytesOf(L"C:\\Saved\\" + name + L".exe");
        values.push_back({name, {REG_SZ, data}});
        expected[EntryOf(L"App", name)] = {REG_SZ, data};
    }
    Backup(5, removal::FormatRegFile({{Full(L"App"), values}}));
    const auto window = Open();
    ClickRow(window->ListView1, 0);
    app.Boxes.clear();
    // Kept for the check inside: a scan that started would change this text.
    const std::wstring status = form.StatusBar1.Text();

    bool barShown = false;
    TPumpAction inside([&] {
        // Waits for the time when a command is running its messages, which here is the middle of
        // Restore.
        if (!form.ScanWindow().Commands().Pumping()) return false;
        barShown = ::IsWindowVisible(window->Progress.Handle()) != FALSE;
        const LRESULT position = ::SendMessageW(window->Progress.Handle(), PBM_GETPOS, 0, 0);
        EXPECT_TRUE(position >= 0 && position < 1000) << position;
        // These three clicks arrive while Restore is running. A command that was let through would
        // show itself: Delete by its question in app.Boxes, Start by a new status text.
        Click(window->RestoreBtn);
        Click(window->DeleteBtn);
        Click(form.StartBtn);
        EXPECT_TRUE(app.Boxes.empty()) << "no second restore, no question of Delete";
        EXPECT_EQ(Narrow(form.StatusBar1.Text()), Narrow(status)) << "no scan started";
        return true;
    });
    Click(window->RestoreBtn);

    ASSERT_TRUE(inside.Done()) << "no event ran during Restore";
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(::IsWindowVisible(window->Progress.Handle())) << "hidden once it ends";
    // The mark that a command is running has to be taken back at the end, or later commands would
    // be refused too.
    EXPECT_FALSE(form.ScanWindow().Commands().Pumping());
    const TSnapshot now = Snapshot(key.Path());
    EXPECT_EQ(now, expected) << Difference(expected, now);
    ASSERT_EQ(app.Boxes.size(), 1u);
    // The expected text is made by the program's own summary functions, for 1500 values restored
    // and zeros for the rest.
    EXPECT_EQ(app.Boxes[0].Text, ui::MessageText(restore::RestoreSummary(kValues, 0, 0, {})));
    // No existing value was replaced, so no backup of newer data was added and the count stays at
    // 1.
    EXPECT_EQ(window->Backups().size(), 1u);
    EXPECT_TRUE(window->SelectedBackup().has_value()) << "the lists read again";
}

// A close during Restore lets it write every value and tell its summary;
// then the Backups window goes (and with it the main window, when that was
// the one closed).
TEST_F(BackupsMenuTest, AClosePassedToRestoreLetsItFinishThenTheWindowGoes) {
    constexpr int kValues = 1500;
    const test_support::TScratchKey key{L"UiBackupsClose"};
    std::vector<removal::TBackupValue> values;
    for (int i = 0; i < kValues; ++i)
        values.push_back({L"V" + std::to_wstring(i), {REG_SZ, BytesOf(L"C:\\Saved\\x.exe")}});
    const std::wstring text =
        removal::FormatRegFile({{L"HKEY_CURRENT_USER\\" + key.PathOf(L"App"), values}});
    struct TCase {
        const char* Why;
        bool MainWindow;  // closed: the main window, else the Backups window by Escape
    };
    // The order matters: the close of the main window destroys the form, so no case can come after
    // it.
    for (const TCase c : {TCase{"Escape in the Backups window", false},
                          TCase{"a close of the main window", true}}) {
        SCOPED_TRACE(c.Why);
        // Takes away the values of the case before, so that the count at the end is this restore's
        // own.
        key.DeleteKey(L"App");
        // The newest backup of the folder the menu's window lists.
        std::wstring file;
        DWORD error = 0;
        // Written to the default folder, which can hold other backups. The year 2099 makes this
        // one the newest, so it is the one selected when the window opens.
        ASSERT_TRUE(removal::TryWriteBackupFile(removal::DefaultBackupFolder(),
                                                SYSTEMTIME{2099, 1, 0, 1, 0, 0, 0, 0}, text, file,
                                                error));
        FILETIME future{};
        const SYSTEMTIME time{2099, 1, 0, 1, 0, 0, 0, 0};
        ::SystemTimeToFileTime(&time, &future);
        {
            // The inner block closes this handle before the window opens. It shares the file with
            // nobody, so Restore could not read the file while it was open.
            const base::UniqueFile handle(::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                                        nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(::SetFileTime(handle.get(), nullptr, nullptr, &future));
        }
        app.Boxes.clear();
        bool windowDuring = false;
        TPumpAction restore(ui_test_support::PressRestoreOnceShown);
        TPumpAction close([&] {
            // Inside Restore: its bar on show.
            const std::vector<HWND> windows = ui_test_support::ThreadWindows(ui::kBackupsClassName);
            // Three things must hold together: a command is running its messages, the Backups
            // window exists and its bar is visible. Until then the action returns false and is
            // tried again.
            if (!form.ScanWindow().Commands().Pumping() || windows.empty() ||
                !::IsWindowVisible(::GetDlgItem(windows.front(), ui::idBackupsProgress)))
                return false;
            if (c.MainWindow)
                ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
            else
                ui_test_support::PostKey(::GetDlgItem(windows.front(), ui::idBackupsListView1),
                                         VK_ESCAPE);
            // Read right after the close was asked for. The main window has to be there still, as
            // Restore has not finished.
            windowDuring = form.Handle() != nullptr;
            return true;
        });
        ::SendMessageW(form.Handle(), WM_COMMAND, ui::idBackups1, 0);  // returns once it closed
        ::DeleteFileW(file.c_str());

        ASSERT_TRUE(close.Done()) << "no event ran during Restore";
        EXPECT_TRUE(windowDuring) << "not while Restore runs";
        // Counts the values in the registry itself, so a restore cut short by the close would give
        // fewer than 1500.
        int written = 0;
        for (int i = 0; i < kValues; ++i)
            written += key.ValueExists(L"App", L"V" + std::to_wstring(i)) ? 1 : 0;
        EXPECT_EQ(written, kValues);
        ASSERT_EQ(app.Boxes.size(), 1u);
        EXPECT_EQ(app.Boxes[0].Text, ui::MessageText(restore::RestoreSummary(kValues, 0, 0, {})));
        EXPECT_TRUE(ui_test_support::ThreadWindows(ui::kBackupsClassName).empty());
        // The main form's handle is gone only in the case that closed it; Escape closes the
        // Backups window alone.
        EXPECT_EQ(form.Handle() == nullptr, c.MainWindow);
    }
}

TEST_F(BackupsTest, RestoreRefusesADamagedFileAndWritesNothing) {
    key.SetString(L"App", L"Other", L"C:\\Now\\x.exe");
    const std::wstring file =
        Backup(5, L"Windows Registry Editor Version 5.00\r\n\r\n[" + Full(L"App") +
                      L"]\r\n\"Removed\"=\"C:\\\\Saved\\\\x.exe\"\r\n\"Other\"=\"C:\\q\"\r\n\r\n");
    const TSnapshot before = Snapshot(key.Path());
    const auto window = Open();
    ClickRow(window->ListView1, 0);
    Click(window->RestoreBtn);

    const TSnapshot after = Snapshot(key.Path());
    EXPECT_EQ(after, before) << Difference(before, after);
    ASSERT_EQ(app.Boxes.size(), 1u);
    EXPECT_EQ(Narrow(app.Boxes[0].Text),
              "The backup " + Narrow(restore::FileNameOf(file)) +
                  " cannot be read: an unknown escape \"\\q\", line 5. Nothing was restored.");
    EXPECT_EQ(Narrow(app.Boxes[0].Caption), "Orvane");
    EXPECT_EQ(app.Boxes[0].Type, UINT(MB_ICONERROR | MB_OK));
}

// A service key of HKEY_LOCAL_MACHINE\SYSTEM that the test may not leave behind.
class TServiceKey {
public:
    // Deletes the key at the start as well, in case a run that was broken off left it. The result
    // is not looked at, since the key is normally absent.
    TServiceKey() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPath); }
    ~TServiceKey() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPath); }
    // Not copied, because each copy would delete the key when it went out of scope.
    TServiceKey(const TServiceKey&) = delete;
    TServiceKey& operator=(const TServiceKey&) = delete;
    // Opens the key for reading and closes it again; a key that cannot be opened for whatever
    // reason counts as absent.
    static bool Exists() {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }
    static constexpr const wchar_t* kPath =
        L"SYSTEM\\CurrentControlSet\\Services\\OrvaneTestUiBackups";
};

// A file another program put into the folder, a value of the user's own keys
// before a service: listed as one that cannot be read, refused by Restore
// with its name and the line, nothing written; Delete still takes it away.
TEST_F(BackupsTest, RestoreRefusesAFileNoBackupHoldsAndDeleteStillTakesItAway) {
    // Declared first so that it is destroyed last, after the window. The test does not create the
    // key itself: it can only appear if Restore writes it.
    const TServiceKey service;
    const std::vector<BYTE> program = BytesOf(L"C:\\OrvaneTest\\x.exe");
    const std::wstring file = Backup(
        5, removal::FormatRegFile({{Full(L"App"), {{L"Run", {REG_SZ, program}}}},
                                   {L"HKEY_LOCAL_MACHINE\\" + std::wstring(TServiceKey::kPath),
                                    {{L"ImagePath", {REG_EXPAND_SZ, program}},
                                     {L"Start", {REG_DWORD, {2, 0, 0, 0}}}}}}));
    const std::string name = Narrow(restore::FileNameOf(file));
    const auto window = Open();
    ClickRow(window->ListView1, 0);
    ASSERT_EQ(Rows(window->ListView1, 2).size(), 1u);
    EXPECT_EQ(Cell(window->ListView1, 0, 1), "(cannot be read)");
    EXPECT_TRUE(Rows(window->ListView2, 3).empty()) << "no values";
    Click(window->RestoreBtn);

    ASSERT_EQ(app.Boxes.size(), 1u);
    EXPECT_EQ(Narrow(app.Boxes[0].Text),
              "The backup " + name +
                  " cannot be read: a key of HKEY_LOCAL_MACHINE outside "
                  "HKEY_LOCAL_MACHINE\\Software, line 6. Nothing was restored.");
    EXPECT_EQ(app.Boxes[0].Type, UINT(MB_ICONERROR | MB_OK));
    EXPECT_FALSE(TServiceKey::Exists());
    EXPECT_FALSE(key.ValueExists(L"App", L"Run")) << "nor the value before it";

    // Cleared so that the question of Delete is the first box and the error of Restore is not
    // counted with it.
    app.Boxes.clear();
    app.Answer = IDYES;
    Click(window->DeleteBtn);
    ASSERT_EQ(app.Boxes.size(), 1u);
    EXPECT_EQ(Narrow(app.Boxes[0].Text), "Move the backup " + name + " to the Recycle Bin?");
    EXPECT_TRUE(RegFilesIn(backups).empty());
    EXPECT_TRUE(window->Backups().empty());
}

TEST_F(BackupsTest, DeleteMovesTheFileOutOfTheFolderOnYes) {
    const std::wstring text = removal::FormatRegFile(
        {{Full(L"App"), {{L"Path", {REG_SZ, BytesOf(L"C:\\Gone\\x.exe")}}}}});
    const std::wstring older = Backup(1, text), newest = Backup(2, text);
    const std::wstring name = restore::FileNameOf(newest);
    const auto window = Open();
    // No comes first and must leave the file alone. The second turn then finds the same newest
    // backup in row 0 and asks about the same name.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        ClickRow(window->ListView1, 0);
        app.Boxes.clear();
        app.Answer = answer;
        Click(window->DeleteBtn);
        ASSERT_EQ(app.Boxes.size(), 1u);
        EXPECT_EQ(Narrow(app.Boxes[0].Text),
                  "Move the backup " + Narrow(name) + " to the Recycle Bin?");
        EXPECT_EQ(app.Boxes[0].Type, UINT(MB_ICONWARNING | MB_YESNO));
    }
    // Only the older file is left, which shows that Yes took the selected file and no other.
    EXPECT_EQ(RegFilesIn(backups), std::vector<std::wstring>{older});
    EXPECT_EQ(window->Backups().size(), 1u) << "the list was read again";
    EXPECT_FALSE(window->DeleteBtn.Enabled()) << "nothing selected";

    // A file gone meanwhile: the reason in an error box, and the list again.
    ClickRow(window->ListView1, 0);
    // Deleted behind the window's back, so the row is still listed and selected when Delete is
    // clicked. The answer is still Yes from the loop's last turn, so the question comes first and
    // the error box second.
    ASSERT_TRUE(::DeleteFileW(older.c_str()));
    app.Boxes.clear();
    Click(window->DeleteBtn);
    ASSERT_EQ(app.Boxes.size(), 2u);
    // A search from position 0 that has to find the text there, which makes it a comparison of the
    // beginning only. The reason after the colon comes from the system and differs by language.
    EXPECT_EQ(Narrow(app.Boxes[1].Text)
                  .rfind("The backup " + Narrow(restore::FileNameOf(older)) +
                             " could not be moved to the Recycle Bin: ",
                         0),
              0u)
        << Narrow(app.Boxes[1].Text);
    EXPECT_EQ(app.Boxes[1].Type, UINT(MB_ICONERROR | MB_OK));
    EXPECT_TRUE(window->Backups().empty());
}

TEST_F(BackupsTest, ResizingAndADpiChangeLayTheWindowOutAgain) {
    const auto window = Open();
    RECT outer, client;
    ::GetWindowRect(window->Handle(), &outer);
    ::SetWindowPos(window->Handle(), nullptr, 0, 0, outer.right - outer.left + 100,
                   outer.bottom - outer.top + 50, SWP_NOMOVE | SWP_NOZORDER);
    ::GetWindowRect(window->Handle(), &outer);
    ::GetClientRect(window->Handle(), &client);
    // The fixed numbers from here on are for 96 dpi, so the window has to open at that scale.
    EXPECT_EQ(window->CloseBtn.Bounds().right, client.right - 8) << "after a resize";
    // Counted from the bottom: a margin of 8, a button of 25 and a gap of 8. In a client area 400
    // high the list ends at 359.
    EXPECT_EQ(window->ListView2.Bounds().bottom, client.bottom - 8 - 25 - 8);
    EXPECT_EQ(window->ListView2.ColumnWidth(0), 290) << "at 96 dpi";
    // The message for a new scale carries the window's suggested rectangle. This one is the old
    // rectangle times 3/2, the same ratio as 144 to 96.
    RECT suggested{outer.left, outer.top, outer.left + (outer.right - outer.left) * 3 / 2,
                   outer.top + (outer.bottom - outer.top) * 3 / 2};
    ::SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    const RECT restore = window->RestoreBtn.Bounds(), close = window->CloseBtn.Bounds();
    RECT scaled;
    ::GetClientRect(window->Handle(), &scaled);
    // The margin of 8 times 3/2.
    EXPECT_EQ(restore.left, 12);
    // MulDiv rounds to the nearest whole number: 75 becomes 112.5 and so 113, and the height of 25
    // becomes 38. A plain integer division would expect one pixel less in both.
    EXPECT_EQ(restore.right - restore.left, ::MulDiv(75, 144, 96));
    EXPECT_EQ(restore.bottom - restore.top, ::MulDiv(25, 144, 96));
    EXPECT_EQ(close.right, scaled.right - 12) << "Close keeps to the right edge";
    // The scaled margin of 12 and a height of 130 times 3/2, which is 195, put the bottom at 207.
    EXPECT_EQ(window->ListView1.Bounds().bottom, 12 + ::MulDiv(130, 144, 96));
    EXPECT_EQ(window->ListView2.ColumnWidth(0), ::MulDiv(290, 144, 96));
    EXPECT_GT(scaled.right, client.right);
    // Starts at zero, so the sizes compared below can only come from the window's own answer.
    MINMAXINFO limits{};
    ::SendMessageW(window->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The limit is for the outer size, while 360 by 260 is a client size. It is scaled to 540 by
    // 390 first, and then the frame for 144 dpi is added.
    const SIZE minimum =
        win32::OuterSizeFor(SIZE{::MulDiv(360, 144, 96), ::MulDiv(260, 144, 96)},
                            win32::kSizableDialogStyle, win32::kSizableDialogExStyle, false, 144);
    EXPECT_EQ(limits.ptMinTrackSize.x, minimum.cx) << "the minimum client size, scaled";
    EXPECT_EQ(limits.ptMinTrackSize.y, minimum.cy);
}

}  // namespace
