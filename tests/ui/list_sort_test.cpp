// Sorting the findings list by a click on a column header, on the real
// window: each of the findings' columns both ways with the header's arrow,
// the time by time (across a month and a year), keys equal but for case by
// their exact text, the details and what Remove reads kept with the focused
// row, no sorting during a scan, the order found after Start; and the rows
// drawn as selected after Ctrl+A. The table list itself (any table, stable
// sort, the selection and focus kept) is tested in
// tests/win32/table_list_view_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "main_form_fixture.h"
#include "support/scratch.h"
#include "support/window_input.h"
#include "ui_test_support.h"

namespace {

using test_support::FindingOf;
using test_support::Narrow;
using test_support::TimeOf;
using ui_test_support::TPumpAction;
using win32::TSortDirection;

class ListSortTest : public main_form_test::MainFormTest {
protected:
    // The header's arrow on the key, time, name and data columns: "^" up,
    // "v" down, "-" none.
    std::string Arrows() const {
        return test_support::HeaderArrows(form.EnhListView1.Header()).substr(0, 4);
    }

    // Clicks the middle of a column's header.
    void ClickHeader(int column) {
        test_support::ClickHeaderItem(form.EnhListView1.Header(), column);
        app.ProcessMessages();
    }

    // The text the list shows in a cell.
    std::string Cell(int row, int column) const {
        return test_support::ListCellText(form.EnhListView1.Handle(), row, column);
    }

    // The rows by their tags (the data's last letter), as the list shows them.
    std::string Order() const {
        std::string order;
        for (size_t i = 0; i < form.EnhListView1.ItemCount(); ++i)
            order += Cell(static_cast<int>(i), 3).back();
        return order;
    }

    void Add(const wchar_t* caption, FILETIME time, const wchar_t* name, const wchar_t* data) {
        form.ScanWindow().AddFinding(FindingOf(caption, name, data, REG_SZ, time));
    }
};

TEST_F(ListSortTest, EachColumnSortsBothWaysWithItsArrow) {
    // Tagged A..F by the data's last letter. As text, the times would order
    // 01/01/2020 before 02/01/2019; the names and data differ in case.
    Add(L"HKEY_CURRENT_USER: \\Software\\b", TimeOf(2019, 12, 31, 23, 59), L"n2", L"C:\\yA");
    Add(L"HKEY_LOCAL_MACHINE: Software\\a", TimeOf(2020, 1, 1, 0, 0), L"N1", L"c:\\xB");
    Add(L"HKEY_CURRENT_USER: \\Software\\A", TimeOf(2019, 2, 1, 10, 0), L"n3", L"C:\\ZC");
    Add(L"HKEY_USERS: \\S\\k", TimeOf(2019, 11, 30, 12, 0), L"m", L"D:\\wD");
    EXPECT_EQ(Order(), "ABCD") << "the order found";
    EXPECT_EQ(Arrows(), "----");
    struct TCase {
        int Column;
        const char* Ascending;
        const char* Why;
    };
    const TCase cases[] = {
        {0, "CABD", "keys without regard to case, roots by name"},
        {1, "CDAB", "by time, across a month and a year"},
        {2, "DBAC", "names without regard to case"},
        {3, "BACD", "data without regard to case"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        ClickHeader(c.Column);
        EXPECT_EQ(Order(), c.Ascending);
        std::string arrows = "----";
        arrows[static_cast<size_t>(c.Column)] = '^';
        EXPECT_EQ(Arrows(), arrows);
        ClickHeader(c.Column);
        const std::string ascending = c.Ascending;
        EXPECT_EQ(Order(), std::string(ascending.rbegin(), ascending.rend()));
        arrows[static_cast<size_t>(c.Column)] = 'v';
        EXPECT_EQ(Arrows(), arrows);
    }
    EXPECT_EQ(Cell(0, 1),
              Narrow(form.ScanWindow().Findings().CellText(form.ScanWindow().FindingAt(0), 1)))
        << "the list shows the time as the details do";
}

TEST_F(ListSortTest, EqualRowsKeepTheOrderFoundEitherWay) {
    const FILETIME time = TimeOf(2020, 5, 5, 5, 5);
    Add(L"HKEY_CURRENT_USER: \\Software\\x", time, L"v", L"C:\\1");
    Add(L"HKEY_CURRENT_USER: \\Software\\X", time, L"v", L"C:\\2");  // equal but for case
    Add(L"HKEY_CURRENT_USER: \\Software\\x", time, L"v", L"C:\\3");  // equal to the first
    Add(L"HKEY_CURRENT_USER: \\Software\\w", time, L"v", L"C:\\4");
    ClickHeader(0);
    EXPECT_EQ(Order(), "4213") << "the exact text orders \"X\" before \"x\"; 1 and 3 as found";
    ClickHeader(0);
    EXPECT_EQ(Order(), "1324") << "descending: 1 and 3 still as found";
}

TEST_F(ListSortTest, TheSelectionTheFocusAndTheDetailsStay) {
    // Rows named by their place found, with data that sorts the other way.
    const int count = 80;
    for (int i = 0; i < count; ++i) {
        wchar_t data[32];
        std::swprintf(data, 32, L"C:\\%03d", count - i);
        Add(L"HKEY_CURRENT_USER: \\Software\\R", TimeOf(2020, 1, 1, 0, 0),
            (L"n" + std::to_wstring(i)).c_str(), data);
    }
    form.EnhListView1.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    form.EnhListView1.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    // The focused row, clicked, shows in the details.
    ui_test_support::ClickAt(
        form.EnhListView1.Handle(),
        POINT{20,
              (form.EnhListView1.ItemBounds(1).top + form.EnhListView1.ItemBounds(1).bottom) / 2},
        MK_CONTROL);
    {
        const ui_test_support::TKeysHeld control{VK_CONTROL};
        app.ProcessMessages();
    }
    ASSERT_EQ(Narrow(form.Edit3.Text()), "n1");
    ClickHeader(3);  // data ascending: the last found first
    const int focused = form.EnhListView1.FocusedIndex();
    ASSERT_GE(focused, 0);
    EXPECT_EQ(Cell(focused, 2), "n1");
    EXPECT_EQ(Narrow(form.Edit3.Text()), "n1") << "the details keep showing it";
    EXPECT_EQ(form.ScanWindow().SelectedFindingCount(), 3u);
    EXPECT_EQ(Narrow(form.ScanWindow().FindingAt(static_cast<size_t>(focused)).Name), "n1")
        << "what Remove and the menu read is the row the list shows";
}

TEST_F(ListSortTest, NoSortingDuringAScanAndStartGivesTheOrderFound) {
    const main_form_test::StaleKey stale;
    bool clicked = false;
    std::string during;
    TPumpAction click([&] {
        if (!form.ScanWindow().Commands().Pumping() || form.ScanWindow().FindingCount() < 2)
            return false;
        ClickHeader(3);
        during = Arrows();
        clicked = true;
        return true;
    });
    form.StartBtnClick();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(during, "----") << "a click during the scan is not taken";
    EXPECT_EQ(form.EnhListView1.SortDirection(), TSortDirection::sdNone);

    std::vector<std::string> found;
    for (size_t i = 0; i < form.EnhListView1.ItemCount(); ++i)
        found.push_back(Cell(static_cast<int>(i), 0) + "|" + Cell(static_cast<int>(i), 3));
    ClickHeader(3);
    ClickHeader(3);
    EXPECT_EQ(Arrows(), "---v");
    form.StartBtnClick();
    EXPECT_EQ(Arrows(), "----") << "Start: no arrow";
    std::vector<std::string> again;
    for (size_t i = 0; i < form.EnhListView1.ItemCount(); ++i)
        again.push_back(Cell(static_cast<int>(i), 0) + "|" + Cell(static_cast<int>(i), 3));
    EXPECT_EQ(again, found) << "Start: the order found";
}

// Ctrl+A in the list after a scan: every row on show is drawn selected, as
// the control holds it and as Remove counts it.
TEST_F(ListSortTest, CtrlADrawsEveryRowOnShowSelected) {
    const test_support::TScratchKey key(L"UiSelectAll");
    main_form_test::SetStaleValues(key, 60);
    form.StartBtnClick();
    const size_t count = form.ScanWindow().FindingCount();
    ASSERT_GE(count, 60u);
    const HWND list = form.EnhListView1.Handle();
    ::SetFocus(list);
    app.ProcessMessages();
    ::UpdateWindow(list);
    {
        const ui_test_support::TKeysHeld control{VK_CONTROL};
        ::SendMessageW(list, WM_KEYDOWN, 'A', 1);
        ::SendMessageW(list, WM_KEYUP, 'A', 1 | (3LL << 30));
        app.ProcessMessages();
    }
    ::UpdateWindow(list);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const int top = form.EnhListView1.TopIndex();
    const int rows = form.EnhListView1.VisibleRowCount();
    ASSERT_GT(rows, 3);
    const HDC screen = ::GetDC(list);
    std::string drawn;
    for (int i = top; i < top + rows && static_cast<size_t>(i) < count; ++i) {
        EXPECT_TRUE(form.EnhListView1.IsSelected(static_cast<size_t>(i))) << "row " << i;
        const RECT r = form.EnhListView1.ItemBounds(static_cast<size_t>(i));
        // The row's top line, above its text, at the middle of the first column.
        const COLORREF pixel =
            ::GetPixel(screen, (r.left + form.EnhListView1.ColumnWidth(0)) / 2, r.top + 1);
        drawn += pixel == highlight ? 'S' : '.';
    }
    ::ReleaseDC(list, screen);
    EXPECT_EQ(drawn, std::string(drawn.size(), 'S')) << "rows drawn selected, from row " << top;
    EXPECT_EQ(form.ScanWindow().SelectedFindingCount(), count);
}

}  // namespace
