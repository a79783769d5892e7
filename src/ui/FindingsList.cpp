/*
 * Holds a scan's findings and shows them as a sortable, copyable table in an attached view.
 * Findings gather in FRows and scroll requests in FPendingScroll; Show then makes the view take up
 * the rows and carries out the scrolling in one step. Attach must come first, since the other
 * methods that reach the view use FView unchecked.
 */
#include "ui/FindingsList.h"

#include <algorithm>
#include <optional>

#include "base/registry_names.h"
#include "scan/key_caption.h"
#include "ui/MessageTexts.h"
#include "ui/Texts.h"

namespace ui {
namespace {

// Each tab, carriage return or line feed becomes one space, so a cell cannot split the row or
// column it is copied into: "a\r\nb" gives "a", two spaces, "b".
void AppendField(std::wstring& out, const std::wstring& field) {
    for (const wchar_t c : field) out += c == L'\t' || c == L'\r' || c == L'\n' ? L' ' : c;
}

// The rows a list in report view scrolls for a request of dy pixels: the
// nearest whole number of rows, halves away from zero.
long long RowsFor(int dy, int rowHeight) {
    // A height of zero would divide by zero below, so it scrolls nothing.
    if (rowHeight <= 0 || dy == 0) return 0;
    const long long half = rowHeight / 2;
    // With a height of 17, half is 8: dy 25 gives 33 / 17 = 1 row, dy 26 gives 34 / 17 = 2.
    // Division truncates toward zero, so a negative dy is rounded as its positive twin and negated
    // after; widening it first keeps the smallest int from overflowing.
    return dy > 0 ? (dy + half) / rowHeight : -((-static_cast<long long>(dy) + half) / rowHeight);
}

// The word for the kind (kept for the program's run: sorting reads it often).
const std::wstring& KindWord(scan::TFindingKind kind) {
    // The kind's number is added to the first identifier, so the string identifiers must follow
    // the order of the enumeration.
    return Pattern(TextLanguage(), IDS_KIND_INSTALLER + static_cast<UINT>(kind));
}

// The product a row names: only a Windows Installer row names one.
std::wstring_view ProductOf(const scan::TFinding& row) {
    // The view points into the row's own string and must not outlive the row.
    return row.Kind == scan::TFindingKind::fkInstaller ? std::wstring_view(row.Product)
                                                       : std::wstring_view();
}

std::wstring KindText(const scan::TFinding& row) {
    const std::wstring_view product = ProductOf(row);
    return product.empty() ? KindWord(row.Kind) : Text(IDS_KIND_INSTALLER_PRODUCT, {product});
}

// By the kind's word, then (Windows Installer) by the product, a row
// without one first, as their texts order them.
int CompareKinds(const scan::TFinding& a, const scan::TFinding& b) {
    // Two different kinds whose words compare equal fall through to the products, as rows of one
    // kind do.
    if (a.Kind != b.Kind) {
        const int order = base::CompareNameTexts(KindWord(a.Kind), KindWord(b.Kind));
        if (order != 0) return order;
    }
    return base::CompareNameTexts(ProductOf(a), ProductOf(b));
}

}  // namespace

TFindingsList::TFindingsList() : FSeparators(scan::UserDateSeparators()) {}

// The columns: caption, width at 96 dpi, the cell's text, the comparison.
std::vector<win32::TColumn<scan::TFinding>> TFindingsList::Columns() const {
    using scan::TFinding;
    return {
        {Text(IDS_COLUMN_KEY), 215, [](const TFinding& row) { return scan::KeyCaptionOf(row.Key); },
         [](const TFinding& a, const TFinding& b) {
             return scan::CompareKeyCaptions(a.Key, b.Key);
         }},
        {Text(IDS_COLUMN_MODIFIED), 100,
         [this](const TFinding& row) {
             // FSeparators is read through this at each call, so the separators Clear fetches
             // reach the dates formatted afterwards; the list must outlive the columns it handed
             // out.
             return scan::FormatLastModified(row.Modified, FSeparators);
         },
         [](const TFinding& a, const TFinding& b) {
             return static_cast<int>(::CompareFileTime(&a.Modified, &b.Modified));
         }},
        {Text(IDS_COLUMN_NAME), 70, [](const TFinding& row) { return row.Name; },
         [](const TFinding& a, const TFinding& b) {
             return base::CompareNameTexts(a.Name, b.Name);
         }},
        {Text(IDS_COLUMN_DATA), 150, [](const TFinding& row) { return row.Data; },
         [](const TFinding& a, const TFinding& b) {
             return base::CompareNameTexts(a.Data, b.Data);
         }},
        {Text(IDS_COLUMN_KIND), kKindColumnWidth, KindText, CompareKinds},
    };
}

void TFindingsList::Attach(TFindingsView& view) {
    // Only the address is kept: the view must stay alive as long as this list uses it.
    FView = &view;
    view.SetTable(Columns(), FRows);
    // Protected rows (listed, never removed) in the system's gray text.
    view.OnRowTextColor = [this](size_t row) -> COLORREF {
        // The bound is tested before At, so a row number past the end gets the default color.
        return row < Count() && scan::IsProtectedKind(At(row).Kind) ? ::GetSysColor(COLOR_GRAYTEXT)
                                                                    : CLR_DEFAULT;
    };
}

std::wstring TFindingsList::CellText(const scan::TFinding& row, size_t column) const {
    return FView->CellText(row, column);
}

// Each row, the last included, ends in a line break; no rows give an empty text. With three
// columns a row reads a, tab, b, tab, c, line break.
std::wstring TFindingsList::RowsAsText(const std::vector<const scan::TFinding*>& rows) const {
    std::wstring text;
    const size_t columns = kCopiedColumns;
    for (const scan::TFinding* row : rows) {
        for (size_t column = 0; column < columns; ++column) {
            if (column > 0) text += L'\t';
            AppendField(text, CellText(*row, column));
        }
        text += L"\r\n";
    }
    return text;
}

void TFindingsList::Clear() {
    FRows.clear();
    // Requests still waiting were meant for the rows just dropped and must not move the next ones.
    FPendingScroll.clear();
    FSeparators = scan::UserDateSeparators();
    ::SendMessageW(FView->Handle(), LVM_DELETEALLITEMS, 0, 0);
    FView->ResetOrder();
}

void TFindingsList::Add(scan::TFinding finding, bool showNow) {
    // The kind is always worked out from the key; whatever the caller put there is overwritten.
    finding.Kind = scan::KindOf(finding.Key);
    FRows.push_back(std::move(finding));
    // Passing false lets a caller add many rows and pay for one Show at the end.
    if (showNow) Show();
}

// Equal requests in a row share one entry with a count, so a thousand scrolls of (0, 16) take one
// element. They are not summed here because Show rounds each request by itself.
void TFindingsList::Scroll(int dx, int dy, bool showNow) {
    if (dx == 0 && dy == 0) return;
    if (!FPendingScroll.empty() && FPendingScroll.back().Pixels.x == dx &&
        FPendingScroll.back().Pixels.y == dy)
        ++FPendingScroll.back().Count;
    else
        FPendingScroll.push_back({POINT{dx, dy}, 1});
    if (showNow) Show();
}

void TFindingsList::Show() {
    // The rows go to the view first, so that the scrolling below can reach those just added.
    FView->ShowRows();
    if (FPendingScroll.empty()) return;
    const int rowHeight = FView->RowHeight();
    long long dx = 0, rows = 0;
    for (const TScrollRequest& request : FPendingScroll) {
        dx += static_cast<long long>(request.Pixels.x) * static_cast<long long>(request.Count);
        // Rounding comes before multiplying: ten requests of 5 pixels at a height of 17 move 0
        // rows, where their sum of 50 would move 3.
        rows += RowsFor(request.Pixels.y, rowHeight) * static_cast<long long>(request.Count);
    }
    FPendingScroll.clear();
    // Never past the list's ends, so the sum fits the message.
    const long long count = static_cast<long long>(FRows.size());
    // With 20 rows a total of 500 becomes 20; an empty list gives 0.
    rows = std::clamp(rows, -count, count);
    dx = std::clamp(dx, -1000000LL, 1000000LL);
    if (dx != 0 || rows != 0)
        FView->Scroll(static_cast<int>(dx), static_cast<int>(rows) * rowHeight);
}

size_t TFindingsList::RemoveRows(const std::function<bool(const scan::TFinding&)>& leaves) {
    return FView->EraseRows(FRows, leaves);
}

std::optional<size_t> TFindingsList::FocusedRow() const {
    const int focused = FView->FocusedIndex();
    // A negative index means no row has the focus.
    if (focused < 0 || static_cast<size_t>(focused) >= FRows.size()) return std::nullopt;
    return static_cast<size_t>(focused);
}

// The pointers lead to the list's own rows, so use them before rows are added, removed or cleared.
std::vector<const scan::TFinding*> TFindingsList::SelectedRows() const {
    std::vector<const scan::TFinding*> selected;
    // The search starts before the first row with -1, and each index found is where the next
    // search begins.
    for (int i = FView->NextSelected(-1); i >= 0 && static_cast<size_t>(i) < FRows.size();
         i = FView->NextSelected(i))
        selected.push_back(&At(static_cast<size_t>(i)));
    return selected;
}

void TFindingsList::FillInfoTip(NMLVGETINFOTIPW& tip) const {
    // Without room for even the terminating null nothing is written; this also keeps cchTextMax -
    // 1 from going negative below.
    if (tip.pszText == nullptr || tip.cchTextMax <= 0) return;
    const bool shown = tip.iItem >= 0 && static_cast<size_t>(tip.iItem) < FRows.size();
    const std::optional<base::TMessage> reason =
        shown ? scan::ReasonMessage(At(static_cast<size_t>(tip.iItem)).Reason) : std::nullopt;
    const std::wstring text = reason ? MessageText(*reason) : std::wstring();
    // One element is left for the null: a text of 100 in a buffer of 80 is cut to 79. A row
    // without a reason gets an empty tip.
    const size_t count = std::min(text.size(), static_cast<size_t>(tip.cchTextMax - 1));
    std::copy_n(text.data(), count, tip.pszText);
    tip.pszText[count] = L'\0';
}

}  // namespace ui
