// TFindingsList: the findings list of the main window, a list view with
// owner data over the program's one store of findings.
//
// The rows live here; the list control asks for the text it draws
// (LVN_GETDISPINFO) and learns of new rows and of the scrolling the scan
// asks for when Show runs, so that a scan finding thousands of rows does not
// redraw the list thousands of times. The list scrolls by whole rows: each
// request kept back counts as the rows the control would scroll for it
// alone (its pixels to the nearest row), so that a batch ends where the
// requests one by one would have. The selection is the control's.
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
#include "win32/controls.h"

namespace ui {

// The four fields of each row, tab-separated, each line ending in CRLF; a
// tab, CR or LF inside a field is written as a space.
std::wstring RowsAsText(const std::vector<const scan::TFinding*>& rows);

class TFindingsList {
public:
    // The list control, which outlives this object's use of it.
    void Attach(const win32::TListView& view) noexcept { FView = &view; }
    const win32::TListView& View() const noexcept { return *FView; }

    void Clear();
    // showNow: hand the row (or the scrolling) to the control at once.
    void Add(scan::TFinding finding, bool showNow);
    void Scroll(int dx, int dy, bool showNow);
    // Hands the rows and scrolling kept back so far to the control.
    void Show();
    // Takes every row `leaves` answers true for out of the list; when any
    // leaves, no row stays selected or focused. Returns how many left.
    size_t RemoveRows(const std::function<bool(const scan::TFinding&)>& leaves);

    size_t Count() const noexcept { return FRows.size(); }
    const scan::TFinding& At(size_t index) const { return FRows.at(index); }
    bool IsSelected(size_t index) const { return FView->IsSelected(index); }
    size_t SelectedCount() const { return FView->SelectedCount(); }
    std::optional<size_t> FocusedRow() const;
    void SelectAll() const;
    // The selected rows, in list order.
    std::vector<const scan::TFinding*> SelectedRows() const;

    // Answers LVN_GETDISPINFOW from the store.
    void FillDisplayInfo(LVITEMW& item) const;
    // Answers LVN_GETINFOTIPW: why the row is listed (scan::ReasonText).
    void FillInfoTip(NMLVGETINFOTIPW& tip) const;

private:
    const win32::TListView* FView = nullptr;
    std::vector<scan::TFinding> FRows;
    // The scroll requests kept back, equal neighbours counted together.
    struct TScrollRequest {
        POINT Pixels;
        size_t Count;
    };
    std::vector<TScrollRequest> FPendingScroll;
};

}  // namespace ui
