// The table list (win32/table_list_view.h) in a window of its own, driven by
// clicks on its header: the cells and captions from the table, each column
// both ways with the arrow on that column only, no sorting by a column
// without a comparison nor while CanSort says no, equal rows in the store's
// order either way, and the selected and focused rows kept across a sort
// (every row, or some, the focused one scrolled into view) without a
// selection event. The findings list's own columns are tested through the
// main window (tests/ui/list_sort_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"
#include "support/window_input.h"
#include "win32/application.h"
#include "win32/form.h"
#include "win32/table_list_view.h"

namespace {

using test_support::ListCellText;

struct TRow {
    std::wstring Name;
    int Size;
    wchar_t Tag;  // the row's place in the store, as a letter or digit
};

std::vector<win32::TColumn<TRow>> Columns() {
    return {
        {L"Name", 120, [](const TRow& r) { return r.Name; },
         [](const TRow& a, const TRow& b) { return ::_wcsicmp(a.Name.c_str(), b.Name.c_str()); }},
        {L"Size", 80, [](const TRow& r) { return std::to_wstring(r.Size); },
         [](const TRow& a, const TRow& b) { return a.Size < b.Size ? -1 : a.Size > b.Size; }},
        {L"Tag", 60, [](const TRow& r) { return std::wstring(1, r.Tag); }, nullptr},
    };
}

// A window that holds only the list, over a store the test owns.
class TListForm final : public win32::TForm {
public:
    TListForm(win32::TApplication& app, const std::vector<TRow>& rows) : TForm(app), FRows(rows) {
        win32::TFormParams params{L"OrvaneTableListTest"};
        params.Size = SIZE{400, 300};
        params.SizeIsClient = true;
        CreateForm(params);
    }
    ~TListForm() override { DestroyHandle(); }

    win32::TTableListView<TRow> List;

private:
    void CreateControls() override {
        List.Create(Handle(), 100, LVS_OWNERDATA | LVS_SHOWSELALWAYS);
        List.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        List.SetTable(Columns(), FRows);
    }
    void ApplyDpi(UINT oldDpi) override { List.ScaleColumns(oldDpi, Dpi()); }
    void Layout() override {
        RECT client{};
        ::GetClientRect(Handle(), &client);
        ::MoveWindow(List.Handle(), 0, 0, client.right, client.bottom, TRUE);
    }

    const std::vector<TRow>& FRows;
};

class TableListViewTest : public ::testing::Test {
protected:
    void Open(std::vector<TRow> store) {
        rows = std::move(store);
        form = std::make_unique<TListForm>(app, rows);
        ::ShowWindow(form->Handle(), SW_SHOWNORMAL);
        app.ProcessMessages();
    }
    win32::TTableListView<TRow>& List() { return form->List; }

    void ClickHeader(int column) {
        test_support::ClickHeaderItem(List().Header(), column);
        app.ProcessMessages();
    }
    std::string Arrows() { return test_support::HeaderArrows(List().Header()); }
    // The rows by their tags, as the list shows them.
    std::string Order() {
        std::string order;
        for (size_t i = 0; i < List().ItemCount(); ++i)
            order += ListCellText(List().Handle(), static_cast<int>(i), 2);
        return order;
    }
    std::string Caption(int column) {
        wchar_t text[64] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessageW(List().Header(), HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        return test_support::Narrow(text);
    }

    win32::TApplication app{[](const base::TMessage&) { return std::wstring(L"error"); }};
    std::vector<TRow> rows;
    std::unique_ptr<TListForm> form;
};

TEST_F(TableListViewTest, EachClickSortsOneWayThenTheOtherWithTheArrowOnItsColumnOnly) {
    // As text "10" would come before "2"; the names differ in case.
    Open({{L"b", 2, L'A'}, {L"C", 10, L'B'}, {L"a", 1, L'C'}, {L"d", 3, L'D'}});
    EXPECT_EQ(Caption(0) + "|" + Caption(1) + "|" + Caption(2), "Name|Size|Tag");
    EXPECT_EQ(ListCellText(List().Handle(), 1, 0) + "|" + ListCellText(List().Handle(), 1, 1),
              "C|10")
        << "the cells are the table's texts";
    EXPECT_EQ(Order(), "ABCD") << "the store's order";
    EXPECT_EQ(Arrows(), "---");

    struct TStep {
        int Column;
        const char* Order;
        const char* Arrows;
        const char* Why;
    };
    const TStep steps[] = {
        {0, "CABD", "^--", "by the name's comparison, without regard to case"},
        {0, "DBAC", "v--", "a second click: the other way"},
        {0, "CABD", "^--", "a third: ascending again"},
        {1, "CADB", "-^-", "another column: by its comparison, its arrow alone"},
        {2, "CADB", "-^-", "a column without a comparison: not sorted, the arrow stays"},
        {1, "BDAC", "-v-", "back to the sorted column: the other way"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Why);
        ClickHeader(step.Column);
        EXPECT_EQ(Order(), step.Order);
        EXPECT_EQ(Arrows(), step.Arrows);
    }

    bool asked = false;
    List().CanSort = [&] {
        asked = true;
        return false;
    };
    ClickHeader(0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Order(), "BDAC") << "no sorting while CanSort says no";
    EXPECT_EQ(Arrows(), "-v-");
}

TEST_F(TableListViewTest, EqualRowsKeepTheStoreOrderEitherWay) {
    Open({{L"x", 7, L'1'}, {L"X", 7, L'2'}, {L"x", 7, L'3'}, {L"w", 7, L'4'}});
    struct TStep {
        int Column;
        const char* Order;
        const char* Why;
    };
    const TStep steps[] = {
        {0, "4123", "ascending: the three equal names as stored"},
        {0, "1234", "descending: still as stored, not reversed"},
        {1, "1234", "one size for all: the store's order"},
        {1, "1234", "and descending too"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Why);
        ClickHeader(step.Column);
        EXPECT_EQ(Order(), step.Order);
    }
}

TEST_F(TableListViewTest, TheSelectionAndTheFocusStayWithTheirRows) {
    // Rows named by their place in the store, with sizes that sort the
    // other way.
    constexpr int kCount = 80;
    std::vector<TRow> store;
    for (int i = 0; i < kCount; ++i) store.push_back({L"n" + std::to_wstring(i), kCount - i, L'x'});
    Open(std::move(store));
    int events = 0;
    List().OnSelectionChange = [&](const win32::TListSelectionChange&) { ++events; };
    List().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    List().SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    app.ProcessMessages();
    events = 0;

    ClickHeader(1);  // size ascending: the last stored first
    std::vector<std::string> selected;
    for (int i = List().NextSelected(-1); i >= 0; i = List().NextSelected(i))
        selected.push_back(ListCellText(List().Handle(), i, 0));
    EXPECT_EQ(selected, (std::vector<std::string>{"n5", "n2", "n1"}));
    const int focused = List().FocusedIndex();
    EXPECT_EQ(focused, kCount - 2);
    EXPECT_EQ(ListCellText(List().Handle(), focused, 0), "n1");
    EXPECT_EQ(List().RowAt(static_cast<size_t>(focused)).Name, L"n1")
        << "the store's row is the one the list shows";
    const int top = List().TopIndex();
    EXPECT_TRUE(focused >= top && focused < top + List().VisibleRowCount())
        << "the focused row is scrolled into view: top " << top;
    EXPECT_EQ(events, 0) << "a sort raises no selection event";

    List().SelectAll();
    app.ProcessMessages();
    events = 0;
    ClickHeader(1);
    EXPECT_EQ(List().SelectedCount(), static_cast<size_t>(kCount)) << "every row stays selected";
    EXPECT_EQ(ListCellText(List().Handle(), List().FocusedIndex(), 0), "n1");
    EXPECT_EQ(events, 0);
}

}  // namespace
