// TFindingsList: the findings list of the main window, a list view with
// owner data over the program's one store of findings.
//
// The rows live here, in the order the scan found them; the list control
// (a table list, win32/table_list_view.h, over the columns below) shows them in
// that order or sorted by a column, and learns of new rows and of the
// scrolling the scan asks for when Show runs, so that a scan finding
// thousands of rows does not redraw the list thousands of times. The list
// scrolls by whole rows: each request kept back counts as the rows the
// control would scroll for it alone (its pixels to the nearest row), so that
// a batch ends where the requests one by one would have. The selection is
// the control's. Row indexes are the list's, as the user sees the rows.
//
// The columns: key, last modification, value name, data, and the row's kind
// (what it belongs to: scan/finding_kind.h; a Windows Installer row names its
// product where the scan found it). Protected rows (Windows Installer's,
// policies) are drawn in the system's gray text colour.
//
// Errors: none of its own; a row index out of range reads as no row (At
// throws std::out_of_range, as the scan's window interface allows).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scan/finding.h"
#include "scan/last_modified.h"
#include "win32/table_list_view.h"

namespace ui {

using TFindingsView = win32::TTableListView<scan::TFinding>;

class TFindingsList {
public:
    static constexpr size_t kKindColumn = 4;
    static constexpr int kKindColumnWidth = 190;  // at 96 dpi
    static constexpr size_t kCopiedColumns = 4;

    TFindingsList();

    // The list control, made, which outlives this object's use of it: takes
    // the columns and the rows.
    void Attach(TFindingsView& view);
    const TFindingsView& View() const noexcept { return *FView; }

    // Empties the list, back in the order found.
    void Clear();
    // Works out the row's kind (TFinding::Kind). showNow: hand the row (or
    // the scrolling) to the control at once.
    void Add(scan::TFinding finding, bool showNow);
    void Scroll(int dx, int dy, bool showNow);
    // Hands the rows and scrolling kept back so far to the control.
    void Show();
    // Takes every row `leaves` answers true for out of the list, the others
    // keeping their order; when any leaves, no row stays selected or
    // focused. Returns how many left.
    size_t RemoveRows(const std::function<bool(const scan::TFinding&)>& leaves);

    size_t Count() const noexcept { return FRows.size(); }
    const scan::TFinding& At(size_t index) const { return FView->RowAt(index); }
    bool IsSelected(size_t index) const { return FView->IsSelected(index); }
    size_t SelectedCount() const { return FView->SelectedCount(); }
    std::optional<size_t> FocusedRow() const;
    void SelectAll() const { FView->SelectAll(); }
    // The selected rows, in list order.
    std::vector<const scan::TFinding*> SelectedRows() const;

    // A row's text in column `column`, as the list shows it.
    std::wstring CellText(const scan::TFinding& row, size_t column) const;
    // The first kCopiedColumns cells of the rows (key, last modification,
    // name, data), tab-separated, each line ending in CRLF; a tab, CR or LF
    // inside a cell is written as a space.
    std::wstring RowsAsText(const std::vector<const scan::TFinding*>& rows) const;
    // Answers LVN_GETINFOTIPW: why the row is listed (scan::ReasonMessage).
    void FillInfoTip(NMLVGETINFOTIPW& tip) const;

private:
    std::vector<win32::TColumn<scan::TFinding>> Columns() const;

    TFindingsView* FView = nullptr;
    std::vector<scan::TFinding> FRows;  // in the order found
    scan::TDateSeparators FSeparators;  // the user's, read at each Clear
    // The scroll requests kept back, equal neighbours counted together.
    struct TScrollRequest {
        POINT Pixels;
        size_t Count;
    };
    std::vector<TScrollRequest> FPendingScroll;
};

}  // namespace ui
