// Rows a user can judge, on the real window: the Kind column (a Windows
// Installer row with its product), protected rows drawn in gray, and the
// context menu's Select Rows of This Folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"
#include "ui/FindingsList.h"
#include "ui/ScanWindow.h"
#include "main_form_fixture.h"
#include "ui_test_support.h"
#include "win32/dpi.h"

namespace {

using test_support::Narrow;
using ui_test_support::TPumpAction;

// Two tests use this key: its rows are of the kind Windows Installer, with the product's name
// behind it when there is one, and they are drawn as protected.
constexpr wchar_t kUserData[] =
    L"HKEY_LOCAL_MACHINE: Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\"
    L"S-1-5-18\\Components\\0123456789ABCDEF0123456789ABCDEF";

// Puts findings straight into the window, so the rows and their order are known exactly, and reads
// the results back from the controls by message, as they are shown.
class KindsInViewTest : public main_form_test::MainFormTest {
protected:
    // A row of `caption` whose data names the missing `missing` (a folder
    // ending in "\" or a file); no reason for an empty `missing`.
    void AddRow(const std::wstring& caption, const std::wstring& missing,
                const std::wstring& product = L"") {
        // The row's index becomes its name, N0, N1 and so on, so rows with the same caption still
        // differ.
        scan::TFinding finding =
            test_support::FindingOf(caption, L"N" + std::to_wstring(Count()), missing, REG_SZ);
        // The ending decides the kind of reason: "C:\A\" gives a missing folder, "C:\D\x.dll" a
        // missing file. The test for an empty text has to come first, since back() must not be
        // called on an empty string; such a row keeps its default Reason.
        if (!missing.empty())
            finding.Reason = {
                missing, missing,
                missing.back() == L'\\' ? scan::TMissingPart::mpFolder : scan::TMissingPart::mpFile,
                scan::TFailedText::ftData};
        finding.Product = product;
        form.ScanWindow().AddFinding(std::move(finding));
        form.ScanWindow().Findings().Show();
    }
    size_t Count() const { return form.ScanWindow().FindingCount(); }
    std::string Cell(size_t row, int column) const {
        wchar_t text[512] = L"";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 512;
        ::SendMessageW(form.EnhListView1.Handle(), LVM_GETITEMTEXTW, row,
                       reinterpret_cast<LPARAM>(&item));
        return Narrow(text);
    }
    std::string HeaderText(int column) const {
        wchar_t text[128] = L"";
        HDITEMW item{};
        // The header fills in only the fields its mask asks for; LVM_GETITEMTEXTW in Cell needs no
        // mask.
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        ::SendMessageW(form.EnhListView1.Header(), HDM_GETITEMW, column,
                       reinterpret_cast<LPARAM>(&item));
        return Narrow(text);
    }
    std::string StatusText(int part) const {
        // SB_GETTEXTW is told no buffer size, so the part's text and its ending zero have to fit
        // in these 512 characters.
        wchar_t text[512] = L"";
        ::SendMessageW(form.StatusBar1.Handle(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
        return Narrow(text);
    }
    std::vector<size_t> Selected() const {
        std::vector<size_t> rows;
        // Starting at -1 includes row 0, and each call looks for the next selected row after i.
        // With rows 0, 2 and 4 selected it gives 0, 2, 4 and then -1, which ends the loop.
        for (int i = -1;
             (i = static_cast<int>(::SendMessageW(form.EnhListView1.Handle(), LVM_GETNEXTITEM, i,
                                                  LVNI_SELECTED))) >= 0;)
            rows.push_back(static_cast<size_t>(i));
        return rows;
    }
    POINT RowPoint(size_t row) const {
        const RECT r = form.EnhListView1.ItemBounds(row);
        return POINT{r.left + 20, (r.top + r.bottom) / 2};
    }
    // A right-click as the mouse makes it: the release waits in the queue
    // while the list tracks the press.
    void RightClickRow(size_t row) {
        // The release has to be queued before the press is sent: the send returns only when the
        // tracking ends, and a release posted after it would come too late to end it.
        const LPARAM where = MAKELPARAM(RowPoint(row).x, RowPoint(row).y);
        ::PostMessageW(form.EnhListView1.Handle(), WM_RBUTTONUP, 0, where);
        ::SendMessageW(form.EnhListView1.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, where);
    }
    // Opens the rows' menu with `open`, reads its items and chooses the
    // item at `choose` by the keyboard (-1: closes it with Escape).
    std::vector<ui_test_support::TMenuItem> WithMenu(const std::function<void()>& open,
                                                     int choose) {
        std::vector<ui_test_support::TMenuItem> items;
        // Set up before open() runs, since opening the menu can block until it closes. It gives
        // false until a menu shows, and reads the items while the menu is still open.
        TPumpAction act([&] {
            const HWND menu = ui_test_support::ShownPopupMenu();
            if (menu == nullptr) return false;
            items = ui_test_support::PopupMenuItems(menu);
            if (choose >= 0)
                ui_test_support::ChoosePopupItem(menu, choose);
            else
                ui_test_support::PostKey(menu, VK_ESCAPE);
            return true;
        });
        open();
        app.ProcessMessages();
        // Not fatal, because the function returns a value. If no menu showed, the caller gets an
        // empty list.
        EXPECT_TRUE(act.Done()) << "no menu showed";
        return items;
    }
    // Counts from zero, and serves both as an index into the items read and as the place to
    // choose. An item put in above it changes the number.
    static constexpr int kSelectFolderItem = 8;
    static bool Grayed(const std::vector<ui_test_support::TMenuItem>& items) {
        // A menu too short to have the item counts as not grayed, so a test that expects "not
        // grayed" has to check the size as well.
        return items.size() > kSelectFolderItem && items[kSelectFolderItem].Grayed;
    }
};

TEST_F(KindsInViewTest, TheKindColumnNamesWhatEachRowBelongsTo) {
    AddRow(L"HKEY_CURRENT_USER: \\Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"C:\\A\\");
    AddRow(kUserData, L"C:\\Program Files\\Orvane\\orvane.exe", L"Orvane");
    AddRow(L"HKEY_CURRENT_USER: \\Software\\Vendor", L"C:\\B\\");
    AddRow(L"HKEY_LOCAL_MACHINE: Software\\Policies\\Vendor", L"C:\\C\\");
    // The same key as row 1 but with an empty product, so the kind stands alone, without a colon
    // and a name.
    AddRow(kUserData, L"C:\\Program Files\\Other\\x.dll");  // product unknown
    AddRow(L"HKEY_CURRENT_USER: \\Software\\Classes\\CLSID\\{1}\\InprocServer32", L"C:\\D\\");
    app.ProcessMessages();

    EXPECT_EQ(HeaderText(ui::TFindingsList::kKindColumn), "Kind");
    // The width constant is meant for 96 dpi and grows with the window's scale: at 144 dpi the
    // column is one and a half times as wide.
    const UINT dpi = win32::DpiOf(form.EnhListView1.Handle());
    EXPECT_EQ(form.EnhListView1.ColumnWidth(ui::TFindingsList::kKindColumn),
              ::MulDiv(ui::TFindingsList::kKindColumnWidth, static_cast<int>(dpi), 96));
    const char* expected[] = {"Startup", "Windows Installer: Orvane", "Settings",
                              "Policy",  "Windows Installer",         "COM class"};
    for (size_t row = 0; row < Count(); ++row)
        EXPECT_EQ(Cell(row, 4), expected[row]) << "row " << row;

    // A click on its header sorts by it: by the word, a product after none;
    // equal rows in the order found.
    // (scrolled into view first, as the user would where the window is narrow)
    form.EnhListView1.Scroll(2000, 0);
    app.ProcessMessages();
    const HWND header = form.EnhListView1.Header();
    RECT r{};
    ::SendMessageW(header, HDM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
    ui_test_support::ClickAt(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    app.ProcessMessages();
    // "Windows Installer" comes before "Windows Installer: Orvane" because a text sorts ahead of a
    // longer one that begins with it.
    const char* sorted[] = {"COM class",         "Policy",
                            "Settings",          "Startup",
                            "Windows Installer", "Windows Installer: Orvane"};
    for (size_t row = 0; row < Count(); ++row)
        EXPECT_EQ(Cell(row, 4), sorted[row]) << "sorted, row " << row;
}

// The darkest pixel of a row's text, by its sum of red, green and blue, and
// how many pixels of the row have exactly `color`; read back from the
// screen as the list drew it.
struct TRowPixels {
    size_t OfColor = 0;
    size_t Darker = 0;  // pixels darker than `color`
};
TRowPixels ReadRow(HWND list, RECT row, COLORREF color) {
    RECT client{};
    ::GetClientRect(list, &client);
    ::IntersectRect(&row, &row, &client);  // what the list shows of it
    const int width = row.right - row.left, height = row.bottom - row.top;
    // Copies from the list's own device context, that is, from what is on the screen. Another
    // window lying over the row would be read in its place.
    const HDC screen = ::GetDC(list);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    // The bitmap is taken out of the memory context again before GetDIBits, which requires that it
    // is not selected into one.
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, row.left, row.top, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows have no padding, so width times height RGBQUADs hold the picture
    // exactly.
    info.bmiHeader.biBitCount = 32;
    std::vector<RGBQUAD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    ::GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(list, screen);
    TRowPixels found;
    // Darkness is compared by the sum of the three channels. A gray of (109, 109, 109) gives a
    // limit of 327, so black with 0 counts as darker, while edges blended with a light background
    // have larger sums and do not.
    const int limit = GetRValue(color) + GetGValue(color) + GetBValue(color);
    for (const RGBQUAD& p : pixels) {
        if (RGB(p.rgbRed, p.rgbGreen, p.rgbBlue) == color) ++found.OfColor;
        if (p.rgbRed + p.rgbGreen + p.rgbBlue < limit) ++found.Darker;
    }
    return found;
}

TEST_F(KindsInViewTest, ProtectedRowsAreDrawnInGrayText) {
    AddRow(L"HKEY_CURRENT_USER: \\Software\\Vendor\\Normal", L"C:\\A\\");
    AddRow(kUserData, L"C:\\B\\", L"Orvane");
    AddRow(L"HKEY_LOCAL_MACHINE: Software\\Policies\\Vendor", L"C:\\C\\");
    ::SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::RedrawWindow(form.EnhListView1.Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    app.ProcessMessages();
    const HWND list = form.EnhListView1.Handle();
    // If both colours were equal, the pixels could not tell a protected row from a normal one, so
    // the test ends here in that case.
    const COLORREF gray = ::GetSysColor(COLOR_GRAYTEXT), text = ::GetSysColor(COLOR_WINDOWTEXT);
    ASSERT_NE(gray, text);

    // Row 0 is the comparison: it shows that dark text is found when it is there, which gives the
    // count of 0 for the protected rows its meaning.
    const TRowPixels normal = ReadRow(list, form.EnhListView1.ItemBounds(0), gray);
    EXPECT_GT(normal.Darker, 0u) << "a normal row's text is darker than gray";
    EXPECT_GT(ReadRow(list, form.EnhListView1.ItemBounds(0), text).OfColor, 0u)
        << "a normal row is drawn in the window's text colour";
    // The two rows are protected for different reasons, one as a Windows Installer key and one as
    // a policy.
    for (const size_t row : {1u, 2u}) {
        SCOPED_TRACE("protected row " + std::to_string(row));
        const TRowPixels shown = ReadRow(list, form.EnhListView1.ItemBounds(row), gray);
        EXPECT_GT(shown.OfColor, 0u) << "its text in the gray text colour";
        EXPECT_EQ(shown.Darker, 0u) << "nothing of it darker";
    }
}

TEST_F(KindsInViewTest, SelectRowsOfThisFolderSelectsTheFolderAndBelow) {
    AddRow(L"HKEY_CURRENT_USER: \\Software\\A", L"C:\\Program Files\\Probe Suite\\");  // 0
    AddRow(L"HKEY_CURRENT_USER: \\Software\\B", L"C:\\Program Files\\Probe Suite Extra\\");
    AddRow(L"HKEY_CURRENT_USER: \\Software\\C", L"C:\\Program Files\\Probe Suite\\bin\\x.dll");
    AddRow(L"HKEY_CURRENT_USER: \\Software\\D", L"");  // 3: no reason
    AddRow(L"HKEY_CURRENT_USER: \\Software\\E", L"c:\\program files\\PROBE SUITE\\Data\\");
    AddRow(L"HKEY_CURRENT_USER: \\Software\\F", L"C:\\Program Files\\");
    AddRow(L"HKEY_CURRENT_USER: \\Software\\G", L"C:\\Program Files\\Probe SuiteData\\x.exe");
    // Gives the first part a known text, so the check below shows that the command replaced it.
    form.StatusBar1.SetText(L"Number of invalid references: 7");
    app.ProcessMessages();

    // A right-click on row 0 focuses it; the item selects its folder's rows.
    std::vector<ui_test_support::TMenuItem> items =
        WithMenu([&] { RightClickRow(0); }, kSelectFolderItem);
    ASSERT_GT(items.size(), static_cast<size_t>(kSelectFolderItem));
    EXPECT_EQ(Narrow(items[kSelectFolderItem].Text), "Select Rows of This &Folder");
    EXPECT_FALSE(Grayed(items));
    EXPECT_EQ(Selected(), (std::vector<size_t>{0, 2, 4}))
        << "the folder, a file below it and a folder below it in another case; not C:\\Program "
           "Files\\Probe Suite Extra\\, C:\\Program Files\\Probe SuiteData\\ or C:\\Program "
           "Files\\";
    EXPECT_EQ(StatusText(0), "3 rows name C:\\Program Files\\Probe Suite\\");
    EXPECT_EQ(StatusText(ui::kReasonPart),
              "The folder C:\\Program Files\\Probe Suite\\ does not exist.")
        << "the focused row's reason stays";

    // Shift+F10 on the focused row (the file's): its folder alone.
    form.EnhListView1.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Row 2 names a file, so its folder is the part up to the last backslash, Probe Suite\bin\,
    // and not the wider folder chosen before.
    form.EnhListView1.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    {
        // Held around the whole WithMenu call: the keys are only posted, and are handled when it
        // works off the queue.
        const ui_test_support::TKeysHeld shift{VK_SHIFT};
        WithMenu(
            [&] {
                ::PostMessageW(form.EnhListView1.Handle(), WM_SYSKEYDOWN, VK_F10, 1);
                ::PostMessageW(form.EnhListView1.Handle(), WM_SYSKEYUP, VK_F10, 1 | (3LL << 30));
            },
            kSelectFolderItem);
    }
    EXPECT_EQ(Selected(), (std::vector<size_t>{2}));
    EXPECT_EQ(StatusText(0), "1 row names C:\\Program Files\\Probe Suite\\bin\\");

    // A row without a reason: the item is grayed and selects nothing.
    items = WithMenu([&] { RightClickRow(3); }, kSelectFolderItem);
    // The item is chosen here too, but being grayed it must do nothing. The right-click moved the
    // selection from row 2 to row 3, and the status text still tells of the earlier choice.
    EXPECT_TRUE(Grayed(items));
    EXPECT_EQ(Selected(), (std::vector<size_t>{3})) << "the right-click's own selection only";
    EXPECT_EQ(StatusText(0), "1 row names C:\\Program Files\\Probe Suite\\bin\\") << "unchanged";
}

TEST_F(KindsInViewTest, SelectRowsOfThisFolderIsGrayedWhileAScanRuns) {
    bool grayed = false, shown = false;
    TPumpAction during([&] {
        if (!form.ScanWindow().Commands().IsScanning()) return false;
        // Added by hand, as the scan may not have found a row yet. It has a reason, so the running
        // scan and not an empty reason is what should gray the item.
        AddRow(L"HKEY_CURRENT_USER: \\Software\\A", L"C:\\Gone\\");
        form.EnhListView1.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED,
                                       LVIS_SELECTED | LVIS_FOCUSED);
        const std::vector<ui_test_support::TMenuItem> items =
            WithMenu([&] { RightClickRow(0); }, -1);
        // Kept apart from grayed, so a failure tells whether the item was not on the menu at all
        // or was there and enabled.
        shown = items.size() > kSelectFolderItem;
        grayed = Grayed(items);
        ::SendMessageW(form.Handle(), WM_COMMAND, ui::idStopBtn, 0);
        return true;
    });
    // Returns only when the scan is over, which the action brings about early by sending Stop from
    // inside it.
    form.StartBtnClick();
    ASSERT_TRUE(during.Done());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(grayed);
}

}  // namespace
