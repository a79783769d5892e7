// The main window's parts, under a real (virtual) display: the details
// panel, Show Grid, the list's hint, the resize rule, a new DPI and the
// default error box.
#include "main_form_fixture.h"

namespace {

using namespace main_form_test;

TEST_F(MainFormTest, TheDetailsFollowTheRowWhoseSelectionChanged) {
    AddRows(4);
    const win32::TListView& list = form.EnhListView1;

    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ExpectDetailsShow(1);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    ExpectDetailsShow(3);
    {
        SCOPED_TRACE("a change to every row names no row: the fields stay");
        list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);  // another row has the focus
        list.SetItemState(-1, 0, LVIS_SELECTED);
        list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        app.ProcessMessages();
        ExpectDetailsShow(3);
    }
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ExpectDetailsShow(2);
    EXPECT_EQ(form.ScanWindow().SelectedFindingCount(), 2u);
    {
        SCOPED_TRACE("Ctrl+click on the selected row 0 unselects it and shows it");
        const RECT row = list.ItemBounds(0);
        const LPARAM at = MAKELPARAM(row.left + 20, (row.top + row.bottom) / 2);
        ::PostMessageW(list.Handle(), WM_LBUTTONUP, MK_CONTROL, at);
        ::SendMessageW(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
        app.ProcessMessages();
        EXPECT_FALSE(form.ScanWindow().IsFindingSelected(0));
        EXPECT_TRUE(form.ScanWindow().IsFindingSelected(2));
        ExpectDetailsShow(0);
    }
    {
        SCOPED_TRACE("the list keeps each finding whole, not its cell text");
        form.ScanWindow().AddFinding(test_support::FindingOf(L"K", std::wstring(600, L'n'), L"D"));
        EXPECT_EQ(form.ScanWindow().FindingAt(4).Name.size(), 600u);
    }
}

TEST_F(MainFormTest, ShowGridTwiceGivesBackTheListWithoutGridLines) {
    const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_FLATSB | LVS_EX_GRIDLINES;
    const auto shown = [&] { return form.EnhListView1.ExtendedStyle() & styles; };
    const auto checked = [&] {
        return (::GetMenuState(form.MainMenu1.get(), ui::idShowGrid1, MF_BYCOMMAND) & MF_CHECKED) !=
               0;
    };
    EXPECT_EQ(shown(), DWORD(LVS_EX_FULLROWSELECT | LVS_EX_FLATSB));
    EXPECT_FALSE(checked());

    ::SendMessageW(form.Handle(), WM_COMMAND, ui::idShowGrid1, 0);  // as the menu sends it
    EXPECT_EQ(shown(), styles);
    EXPECT_TRUE(checked());

    ::SendMessageW(form.Handle(), WM_COMMAND, ui::idShowGrid1, 0);
    EXPECT_EQ(shown(), DWORD(LVS_EX_FULLROWSELECT | LVS_EX_FLATSB));
    EXPECT_FALSE(checked());
}

// The hint shows when the mouse rests over the list: the event loop relays
// the list's mouse messages to the form's tooltip. The list keeps its own
// window procedure: a subclass for the tip would pass every message sent to
// the list (each row's state that Remove reads, say) through its chain.
TEST_F(MainFormTest, TheListsHintShowsWhenTheMouseRestsOverIt) {
    const HWND list = form.EnhListView1.Handle();
    EXPECT_EQ(::GetWindowLongPtrW(list, GWLP_WNDPROC), ::GetClassLongPtrW(list, GCLP_WNDPROC))
        << "the list is subclassed";

    // The form's tooltip is the one whose tool is the list.
    HWND tip = nullptr;
    wchar_t text[256] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = text;
    for (const HWND window : ui_test_support::ThreadWindows(TOOLTIPS_CLASSW))
        if (::SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
            tip = window;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(Narrow(text), "Use Shift+Click or Ctrl+Click to select items");
    ASSERT_FALSE(::IsWindowVisible(tip));

    ::SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    RECT bounds{};
    ::GetWindowRect(list, &bounds);
    POINT at{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    ::SetCursorPos(at.x, at.y);
    ::ScreenToClient(list, &at);
    // The mouse moves onto the list, as the system posts it, and rests
    // there until the tip shows or a few seconds have passed.
    ::PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    for (const ULONGLONG end = ::GetTickCount64() + 5000;
         !::IsWindowVisible(tip) && ::GetTickCount64() < end;) {
        app.ProcessMessages();
        ::Sleep(10);
    }
    EXPECT_TRUE(::IsWindowVisible(tip));
}

TEST_F(MainFormTest, FieldWidthsFollowTheWindowWidth) {
    struct TCase {
        int Outer;   // the window's outer width at 96 dpi
        int Wide;    // Edit1, Edit3 and Edit4
        int Narrow;  // Edit2
        const char* Why;
    };
    const TCase cases[] = {
        {564, 364, 189, "the design size"},
        {800, 600, 425, "wider"},
        {474, 274, 100, "below 475: Edit2 at its minimum"},
        {300, 100, 100, "300: the wide fields just at their minimum"},
        {250, 100, 100, "below 300: all four at the minimum"},
    };
    const UINT dpi = win32::DpiOf(form.Handle());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        ::SetWindowPos(form.Handle(), nullptr, 0, 0, win32::Scale(c.Outer, dpi),
                       win32::Scale(466, dpi), SWP_NOMOVE | SWP_NOZORDER);
        RECT outer;
        ::GetWindowRect(form.Handle(), &outer);
        ASSERT_EQ(outer.right - outer.left, win32::Scale(c.Outer, dpi));
        EXPECT_EQ(form.Edit1.Width(), win32::Scale(c.Wide, dpi));
        EXPECT_EQ(form.Edit2.Width(), win32::Scale(c.Narrow, dpi));
        EXPECT_EQ(form.Edit3.Width(), win32::Scale(c.Wide, dpi));
        EXPECT_EQ(form.Edit4.Width(), win32::Scale(c.Wide, dpi));
        EXPECT_EQ(form.Edit1.Bounds().left, win32::Scale(90, dpi)) << "fields keep their left side";
    }
}

// Minimized, the window keeps its parts where they were; restored, they fit
// the window again.
TEST_F(MainFormTest, NoLayoutWhileMinimized) {
    const RECT list = form.EnhListView1.Bounds();
    const int field = form.Edit1.Width();
    ::ShowWindow(form.Handle(), SW_MINIMIZE);
    app.ProcessMessages();
    ASSERT_TRUE(::IsIconic(form.Handle()));
    EXPECT_EQ(form.EnhListView1.Bounds().right - form.EnhListView1.Bounds().left,
              list.right - list.left);
    EXPECT_EQ(form.EnhListView1.Bounds().bottom - form.EnhListView1.Bounds().top,
              list.bottom - list.top);
    EXPECT_EQ(form.Edit1.Width(), field);
    ::ShowWindow(form.Handle(), SW_RESTORE);
    app.ProcessMessages();
    EXPECT_EQ(form.EnhListView1.Bounds().right, list.right);
    EXPECT_EQ(form.Edit1.Width(), field);
}

TEST_F(MainFormTest, LayoutFollowsANewDpi) {
    RECT outer;
    ::GetWindowRect(form.Handle(), &outer);
    RECT suggested{outer.left, outer.top, outer.left + 564 * 3 / 2, outer.top + 466 * 3 / 2};
    ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    const RECT start = form.StartBtn.Bounds();
    EXPECT_EQ(start.left, 12);
    EXPECT_EQ(start.right - start.left, ::MulDiv(75, 144, 96));
    EXPECT_EQ(start.bottom - start.top, ::MulDiv(25, 144, 96));
    EXPECT_EQ(form.Edit2.Width(), 189 * 3 / 2 + 1) << "(846 / 1.5 - 375) * 1.5, rounded";
    EXPECT_EQ(form.EnhListView1.ColumnWidth(0), ::MulDiv(215, 144, 96));
}

TEST_F(MainFormTest, AnErrorInAHandlerGoesToTheDefaultErrorBox) {
    const TScratchKey scratch(L"UiError");
    form.ScanWindow().AddFinding(test_support::FindingOf(
        L"HKEY_CURRENT_USER: \\" + scratch.PathOf(L"Missing"), L"Path", L"C:\\Gone\\x.exe"));
    form.EnhListView1.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(form.RemoveBtn.Enabled()) << "rows listed, no scan: Remove enabled";
    app.Answer = IDYES;  // to the question whether to remove

    Click(form.RemoveBtn);

    ASSERT_EQ(app.Boxes.size(), 2u);
    EXPECT_EQ(Narrow(app.Boxes[0].Caption), "Warning");
    EXPECT_EQ(app.Boxes[0].Type, UINT(MB_ICONWARNING | MB_YESNO));
    const ui_test_support::TBox& error = app.Boxes[1];
    EXPECT_EQ(Narrow(error.Text),
              "Error opening registry key \\" + Narrow(scratch.PathOf(L"Missing")) + ".");
    EXPECT_EQ(Narrow(error.Caption), "Orvane");
    EXPECT_EQ(error.Type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(error.Owner, form.Handle());
    {
        SCOPED_TRACE("the event loop goes on");
        EXPECT_TRUE(::IsWindow(form.Handle()));
        ::SendMessageW(form.Handle(), WM_COMMAND, ui::idShowGrid1, 0);
        EXPECT_TRUE(form.ShowGridChecked());
        EXPECT_EQ(form.ScanWindow().FindingCount(), 1u)
            << "the list is neither cleared nor rescanned";
    }
}

}  // namespace
