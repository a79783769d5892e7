// The report-view list: TListView, the typed control (rows, states,
// scrolling, events), and TTableListView, a list of owner data over a store
// of rows described by a table of columns.
//
// A table's row per column holds the caption, the width at 96 dpi, the
// cell's text and how two rows compare in that column. The table list
// answers the control's requests for text from the table, sizes the columns
// for the DPI, and sorts on a click on a column header: ascending, then
// descending on a second click, the header's arrow (HDF_SORTUP,
// HDF_SORTDOWN) on that column only. Rows that compare equal keep the order
// they have in the store (the order they came in). The selected and focused
// rows stay selected and focused across a sort, the focused one scrolled
// into view; no selection event is raised for that.
//
// The store is a vector the caller owns and that outlives the list; the list
// keeps only the order in which it shows the store's rows. Rows are added
// to the store's end (ShowRows shows them, at the end of the list), taken
// out through EraseRows (the rows left keep their order), or the store is
// replaced (ReloadRows keeps the sort, ResetOrder returns to the store's
// order without an arrow).
//
// Error model: as the controls (win32/controls.h): Create throws EAppError
// when the list cannot be made; the other calls send messages and pass a
// failure over. A row index out of range reads as no row.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/controls.h"
#include "win32/dpi.h"
#include "win32/text_fit.h"

namespace win32 {

// What a selection notification of a list names: one row whose selected
// state changed, a range of rows (the focused row is the one the user
// clicked or moved to once the list has finished), or no single row (a
// change to every row at once, or no change of the selected state).
struct TListSelectionChange {
    enum TKind { scNone, scRow, scRange };
    TKind Kind = scNone;
    size_t Row = 0;  // for scRow
};

enum class TSortDirection { sdNone, sdAscending, sdDescending };

class TListView : public TEventControl {
public:
    // A visible report-view list, sunken, reached by Tab.
    void Create(HWND parent, int id, DWORD style = 0);
    void AddColumn(int index, const std::wstring& caption, int width) const;
    void SetColumnWidth(int index, int width) const;
    int ColumnWidth(int index) const;
    // For a list of owner data: the number of rows, keeping the scroll
    // position and repainting only what changes.
    void SetItemCount(size_t count) const;
    size_t ItemCount() const;
    bool IsSelected(size_t index) const;
    // index -1: every row, drawn again once (not row by row) after.
    void SetItemState(int index, UINT state, UINT mask) const;
    // Selects every row and repaints the rows on show, so that they are
    // drawn as the control now holds them.
    void SelectAll() const;
    size_t SelectedCount() const;
    int FocusedIndex() const;  // -1: no row has the focus
    int NextSelected(
        int after) const;  // the first selected row after `after` (-1: from the top); -1: none
    DWORD ExtendedStyle() const;
    void SetExtendedStyle(DWORD mask, DWORD style) const;
    void Scroll(int dx, int dy) const;
    RECT ItemBounds(size_t index) const;
    // The height of one row in pixels (0 while the list cannot say).
    int RowHeight() const;
    void EnsureVisible(size_t index) const;
    // The first row on show (0 when empty).
    int TopIndex() const;
    int VisibleRowCount() const;  // rows that fit in the list whole
    HWND Header() const;
    // The header's sort arrow on `column` only (none for sdNone).
    void SetSortArrow(int column, TSortDirection direction) const;

    // Events. OnContextMenu's point is in screen coordinates; from the
    // keyboard it is below the focused row (the list's corner without one).
    // OnFindItem answers a search by typing in a list of owner data: the
    // row found, or -1 (also when unbound). No OnSelectionChange is raised
    // while the list is quiet (SetQuiet).
    std::function<void(const TListSelectionChange&)> OnSelectionChange;
    std::function<void(LVITEMW& item)> OnGetDisplayInfo;
    // The row's infotip (LVS_EX_INFOTIP): the text written into the request.
    std::function<void(NMLVGETINFOTIPW& tip)> OnGetInfoTip;
    std::function<void(WORD key)> OnKeyDown;
    std::function<void(POINT at)> OnContextMenu;
    std::function<int(const NMLVFINDITEMW& find)> OnFindItem;
    std::function<void(int column)> OnColumnClick;
    // The colour a row's text is drawn in (custom draw); CLR_DEFAULT, or
    // unbound, draws it as the list would.
    std::function<COLORREF(size_t row)> OnRowTextColor;

    // Selects exactly `rows` (no other row stays selected), the focus where
    // it was; no OnSelectionChange is raised for it.
    void SelectOnly(const std::vector<size_t>& rows);

    std::optional<LRESULT> Reflect(UINT message, WPARAM wParam, LPARAM lParam) override;

    // While one lives the list is not drawn (WM_SETREDRAW): a change to many
    // rows costs one repaint of the rows on show, not one request for each
    // row. The outermost one draws the list again.
    class TDrawingHeld {
    public:
        explicit TDrawingHeld(const TListView& list);
        ~TDrawingHeld();
        TDrawingHeld(const TDrawingHeld&) = delete;
        TDrawingHeld& operator=(const TDrawingHeld&) = delete;

    private:
        const TListView& FList;
    };

protected:
    void SetQuiet(bool quiet) noexcept { FQuiet = quiet; }

private:
    TListSelectionChange DecodeSelectionChange(const NMHDR& header, LPARAM lParam) const;
    POINT KeyboardMenuPoint() const;
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const;

    bool FQuiet = false;
    mutable int FDrawingHeld = 0;  // TDrawingHeld on the stack
};

// Answers a list's request for a cell's text (OnGetDisplayInfo): copies
// `text` into the item's buffer, cut to fit, when the request asks for text.
void SetDisplayText(LVITEMW& item, std::wstring_view text);

// How wide texts are in a window's font, by the sum of their characters'
// widths, each asked of the font once: for many texts a fast guess at the
// widest (GetCharWidth32; the control's measure of a whole text may differ
// a little, by kerning or by characters that combine).
class TTextWidths {
public:
    explicit TTextWidths(HWND window);
    ~TTextWidths();
    TTextWidths(const TTextWidths&) = delete;
    TTextWidths& operator=(const TTextWidths&) = delete;
    int Of(std::wstring_view text);

private:
    HWND FWindow;
    HDC FDc;
    HGDIOBJ FOldFont;
    std::vector<int> FWidths;  // by code unit; -1 not asked yet
};

// A column of a list whose rows are TRow.
template <typename TRow>
struct TColumn {
    std::wstring Caption;
    int Width;  // at 96 dpi
    std::function<std::wstring(const TRow&)> Text;
    // Negative, zero or positive as a comes before, with or after b.
    std::function<int(const TRow&, const TRow&)> Compare;
};

template <typename TRow>
class TTableListView : public TListView {
public:
    TTableListView() {
        OnGetDisplayInfo = [this](LVITEMW& item) { FillDisplayInfo(item); };
        OnColumnClick = [this](int column) { ColumnClick(column); };
    }

    // While it answers false, header clicks are not taken (unbound: always
    // taken).
    std::function<bool()> CanSort;

    // Adds the table's columns, at their 96-dpi widths until ScaleColumns,
    // over `rows`, which outlives the list.
    void SetTable(std::vector<TColumn<TRow>> columns, const std::vector<TRow>& rows) {
        FColumns = std::move(columns);
        FRows = &rows;
        for (size_t i = 0; i < FColumns.size(); ++i)
            AddColumn(static_cast<int>(i), FColumns[i].Caption, FColumns[i].Width);
        FOrder.clear();
        ShowRows();
    }
    const std::vector<TColumn<TRow>>& Columns() const noexcept { return FColumns; }

    // How wide a column is at `dpi` whose design width (at 96 dpi) is
    // `designWidth` and whose caption needs `needed` pixels; unbound, the
    // design's width scaled, or `needed` where wider (FitWidth).
    std::function<int(int designWidth, int needed, UINT dpi)> Room;

    // Sizes the columns for `dpi`: when the DPI is first set (oldDpi equals
    // dpi) their 96-dpi widths scaled; after a change each present width,
    // the user's once dragged, scaled from oldDpi, and where Room gives
    // the caption more than the design's width, at least that.
    void ScaleColumns(UINT oldDpi, UINT dpi) const {
        for (size_t i = 0; i < FColumns.size(); ++i) {
            const int index = static_cast<int>(i);
            const int design = FColumns[i].Width;
            const int needed = TextWidth(FColumns[i].Caption) + Scale(kCaptionPadding, dpi);
            const int room = Room ? Room(design, needed, dpi) : FitWidth(design, needed, dpi);
            if (oldDpi == dpi) {
                SetColumnWidth(index, room);
                continue;
            }
            const int scaled = ::MulDiv(ColumnWidth(index), dpi, oldDpi);
            SetColumnWidth(index, room > Scale(design, dpi) ? std::max(scaled, room) : scaled);
        }
    }

    // Widens or narrows `columns` to fit their caption and every cell's text,
    // as far as the list's client width leaves room beside the other
    // columns; when it does not, they share that room by what each needs.
    // The cells are weighed by TTextWidths and only the widest few measured
    // as the control measures them, so that a list of many rows fits at once.
    void FitColumns(const std::vector<size_t>& columns) const {
        RECT client{};
        ::GetClientRect(FHandle, &client);
        const int padding = Scale(14, DpiOf(FHandle));
        int others = 0;
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (std::find(columns.begin(), columns.end(), i) == columns.end())
                others += ColumnWidth(static_cast<int>(i));
        std::vector<int> wanted;
        int total = 0;
        for (const size_t column : columns) {
            int width = TextWidth(FColumns.at(column).Caption) + padding;
            for (const std::wstring& text : WidestTexts(column))
                width = std::max(width, TextWidth(text) + padding);
            wanted.push_back(width);
            total += width;
        }
        const int room = std::max(0, static_cast<int>(client.right) - others);
        for (size_t i = 0; i < columns.size(); ++i) {
            const int width =
                total > room && total > 0 ? ::MulDiv(wanted[i], room, total) : wanted[i];
            SetColumnWidth(static_cast<int>(columns[i]), width);
        }
    }

    // The store's index of a row of the list (a row past the list's end,
    // one the store holds but the list does not show yet, is its own).
    size_t StoreIndex(size_t row) const noexcept { return row < FOrder.size() ? FOrder[row] : row; }
    const TRow& RowAt(size_t row) const { return FRows->at(StoreIndex(row)); }
    // The text of a cell as the list shows it.
    std::wstring CellText(const TRow& row, size_t column) const {
        return column < FColumns.size() && FColumns[column].Text ? FColumns[column].Text(row)
                                                                 : std::wstring();
    }

    // Shows the rows added to the store's end since, after the others.
    void ShowRows() {
        const size_t count = FRows ? FRows->size() : 0;
        if (FOrder.size() > count) FOrder.resize(count);  // never: rows leave by EraseRows
        for (size_t i = FOrder.size(); i < count; ++i) FOrder.push_back(i);
        if (ItemCount() != count) SetItemCount(count);
    }
    // The store was replaced: no row selected or focused, every row in the
    // store's order, then sorted as before.
    void ReloadRows() {
        SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        FOrder.clear();
        ShowRows();
        if (FDirection != TSortDirection::sdNone) SortRows();
        ::InvalidateRect(FHandle, nullptr, TRUE);
    }
    // As ReloadRows, in the store's order, without an arrow.
    void ResetOrder() {
        if (FDirection != TSortDirection::sdNone) SetSortArrow(FSortColumn, TSortDirection::sdNone);
        FDirection = TSortDirection::sdNone;
        ReloadRows();
    }
    // Takes every row `leaves` answers true for out of `rows` (the store)
    // and the list; when any leaves, no row stays selected or focused.
    // Returns how many left.
    size_t EraseRows(std::vector<TRow>& rows, const std::function<bool(const TRow&)>& leaves) {
        std::vector<size_t> newIndex(rows.size());
        size_t kept = 0;
        for (size_t i = 0; i < rows.size(); ++i) newIndex[i] = leaves(rows[i]) ? SIZE_MAX : kept++;
        if (kept == rows.size()) return 0;
        // The control keeps its states by place: none may pass to another row.
        SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ShowRows();
        std::vector<size_t> order;
        order.reserve(kept);
        for (const size_t index : FOrder)
            if (newIndex[index] != SIZE_MAX) order.push_back(newIndex[index]);
        size_t at = 0;
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const TRow&) { return newIndex[at++] == SIZE_MAX; }),
                   rows.end());
        const size_t left = newIndex.size() - kept;
        FOrder = std::move(order);
        SetItemCount(FOrder.size());
        ::InvalidateRect(FHandle, nullptr, TRUE);
        return left;
    }

    size_t SortColumn() const noexcept { return FSortColumn; }
    TSortDirection SortDirection() const noexcept { return FDirection; }
    // Sorts by `column`, keeping the selected and focused rows.
    void Sort(size_t column, TSortDirection direction) {
        if (column >= FColumns.size() || !FColumns[column].Compare) return;
        ShowRows();
        const int focused = FocusedIndex();
        // the store's index of the focused row; SIZE_MAX: none
        const size_t focusedRow = focused >= 0 && static_cast<size_t>(focused) < FOrder.size()
                                      ? FOrder[static_cast<size_t>(focused)]
                                      : SIZE_MAX;
        // The selected rows by place (none read when every row is selected).
        const bool everyRow = !FOrder.empty() && SelectedCount() == FOrder.size();
        std::vector<size_t> selectedPlaces;
        if (!everyRow)
            for (int i = NextSelected(-1); i >= 0 && static_cast<size_t>(i) < FOrder.size();
                 i = NextSelected(i))
                selectedPlaces.push_back(static_cast<size_t>(i));
        std::vector<size_t> selected;  // their rows in the store
        for (const size_t place : selectedPlaces) selected.push_back(FOrder[place]);
        if (FDirection != TSortDirection::sdNone && FSortColumn != column)
            SetSortArrow(static_cast<int>(FSortColumn), TSortDirection::sdNone);
        FSortColumn = column;
        FDirection = direction;
        SortRows();
        SetSortArrow(static_cast<int>(column), direction);

        std::vector<size_t> rowOf(FOrder.size());
        for (size_t i = 0; i < FOrder.size(); ++i) rowOf[FOrder[i]] = i;
        {
            // The control keeps the states by place: only the places that
            // change are set (with every row selected, none does), never every
            // row one by one.
            const TDrawingHeld held(*this);
            SetQuiet(true);
            if (focused >= 0) SetItemState(focused, 0, LVIS_FOCUSED);
            for (const size_t place : selectedPlaces)
                SetItemState(static_cast<int>(place), 0, LVIS_SELECTED);
            for (const size_t index : selected)
                SetItemState(static_cast<int>(rowOf[index]), LVIS_SELECTED, LVIS_SELECTED);
            if (focusedRow != SIZE_MAX)
                SetItemState(static_cast<int>(rowOf[focusedRow]), LVIS_FOCUSED, LVIS_FOCUSED);
            SetQuiet(false);
        }
        if (focusedRow != SIZE_MAX) EnsureVisible(rowOf[focusedRow]);
        ::InvalidateRect(FHandle, nullptr, TRUE);
    }

private:
    // The header's margins on both sides of a caption, at 96 dpi.
    static constexpr int kCaptionPadding = 12;
    // The cells of a column FitColumns measures whole.
    static constexpr size_t kMeasuredCells = 16;

    // The kMeasuredCells texts of `column` widest by TTextWidths.
    std::vector<std::wstring> WidestTexts(size_t column) const {
        std::vector<std::pair<int, std::wstring>> widest;  // a heap, the narrowest on top
        if (FRows == nullptr) return {};
        TTextWidths widths(FHandle);
        const auto wider = [](const auto& a, const auto& b) { return a.first > b.first; };
        for (const TRow& row : *FRows) {
            std::wstring text = CellText(row, column);
            const int width = widths.Of(text);
            if (widest.size() == kMeasuredCells && width <= widest.front().first) continue;
            if (widest.size() == kMeasuredCells) {
                std::pop_heap(widest.begin(), widest.end(), wider);
                widest.pop_back();
            }
            widest.emplace_back(width, std::move(text));
            std::push_heap(widest.begin(), widest.end(), wider);
        }
        std::vector<std::wstring> texts;
        for (auto& entry : widest) texts.push_back(std::move(entry.second));
        return texts;
    }

    int TextWidth(const std::wstring& text) const {
        return static_cast<int>(::SendMessageW(FHandle, LVM_GETSTRINGWIDTHW, 0,
                                               reinterpret_cast<LPARAM>(text.c_str())));
    }

    void SortRows() {
        const TColumn<TRow>& column = FColumns[FSortColumn];
        const bool descending = FDirection == TSortDirection::sdDescending;
        const std::vector<TRow>& rows = *FRows;
        std::sort(FOrder.begin(), FOrder.end(), [&](size_t a, size_t b) {
            const int order = column.Compare(rows[a], rows[b]);
            if (order != 0) return descending ? order > 0 : order < 0;
            return a < b;  // equal rows: the store's order, either way
        });
    }

    void ColumnClick(int column) {
        if (CanSort && !CanSort()) return;
        if (column < 0) return;
        const size_t index = static_cast<size_t>(column);
        const bool again = index == FSortColumn && FDirection == TSortDirection::sdAscending;
        Sort(index, again ? TSortDirection::sdDescending : TSortDirection::sdAscending);
    }

    void FillDisplayInfo(LVITEMW& item) const {
        const size_t row = static_cast<size_t>(item.iItem);
        if (item.iItem < 0 || item.iSubItem < 0 || FRows == nullptr || row >= FOrder.size() ||
            FOrder[row] >= FRows->size())
            return SetDisplayText(item, {});
        SetDisplayText(item, CellText((*FRows)[FOrder[row]], static_cast<size_t>(item.iSubItem)));
    }

    std::vector<TColumn<TRow>> FColumns;
    const std::vector<TRow>* FRows = nullptr;
    std::vector<size_t> FOrder;  // the store's index of each row of the list
    size_t FSortColumn = 0;
    TSortDirection FDirection = TSortDirection::sdNone;
};

}  // namespace win32
