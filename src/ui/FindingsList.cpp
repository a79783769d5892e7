#include "ui/FindingsList.h"

#include <algorithm>

namespace ui {
namespace {

const std::wstring& FieldOf(const scan::TFinding& finding, int column) {
    switch (column) {
    case 0: return finding.Key;
    case 1: return finding.Modified;
    case 2: return finding.Name;
    default: return finding.Data;
    }
}

void AppendField(std::wstring& out, const std::wstring& field) {
    for (const wchar_t c : field) out += c == L'\t' || c == L'\r' || c == L'\n' ? L' ' : c;
}

// The rows a list in report view scrolls for a request of dy pixels: the
// nearest whole number of rows, halves away from zero.
long long RowsFor(int dy, int rowHeight) {
    if (rowHeight <= 0 || dy == 0) return 0;
    const long long half = rowHeight / 2;
    return dy > 0 ? (dy + half) / rowHeight : -((-static_cast<long long>(dy) + half) / rowHeight);
}

}  // namespace

std::wstring RowsAsText(const std::vector<const scan::TFinding*>& rows) {
    std::wstring text;
    for (const scan::TFinding* row : rows) {
        for (int column = 0; column < 4; ++column) {
            if (column > 0) text += L'\t';
            AppendField(text, FieldOf(*row, column));
        }
        text += L"\r\n";
    }
    return text;
}

void TFindingsList::Clear() {
    FRows.clear();
    FPendingScroll.clear();
    ::SendMessageW(FView->Handle(), LVM_DELETEALLITEMS, 0, 0);
}

void TFindingsList::Add(scan::TFinding finding, bool showNow) {
    FRows.push_back(std::move(finding));
    if (showNow) Show();
}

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
    if (FView->ItemCount() != FRows.size()) FView->SetItemCount(FRows.size());
    if (FPendingScroll.empty()) return;
    const int rowHeight = FView->RowHeight();
    long long dx = 0, rows = 0;
    for (const TScrollRequest& request : FPendingScroll) {
        dx += static_cast<long long>(request.Pixels.x) * static_cast<long long>(request.Count);
        rows += RowsFor(request.Pixels.y, rowHeight) * static_cast<long long>(request.Count);
    }
    FPendingScroll.clear();
    // Never past the list's ends, so the sum fits the message.
    const long long count = static_cast<long long>(FRows.size());
    rows = std::clamp(rows, -count, count);
    dx = std::clamp(dx, -1000000LL, 1000000LL);
    if (dx != 0 || rows != 0)
        FView->Scroll(static_cast<int>(dx), static_cast<int>(rows) * rowHeight);
}

size_t TFindingsList::RemoveRows(const std::function<bool(const scan::TFinding&)>& leaves) {
    if (std::none_of(FRows.begin(), FRows.end(), leaves)) return 0;
    // The control keeps its states by place: none may pass to another row.
    FView->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    const size_t before = FRows.size();
    FRows.erase(std::remove_if(FRows.begin(), FRows.end(), leaves), FRows.end());
    FView->SetItemCount(FRows.size());
    ::InvalidateRect(FView->Handle(), nullptr, TRUE);
    return before - FRows.size();
}

std::optional<size_t> TFindingsList::FocusedRow() const {
    const int focused = FView->FocusedIndex();
    if (focused < 0 || static_cast<size_t>(focused) >= FRows.size()) return std::nullopt;
    return static_cast<size_t>(focused);
}

void TFindingsList::SelectAll() const { FView->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }

std::vector<const scan::TFinding*> TFindingsList::SelectedRows() const {
    std::vector<const scan::TFinding*> selected;
    for (int i = FView->NextSelected(-1); i >= 0 && static_cast<size_t>(i) < FRows.size();
         i = FView->NextSelected(i))
        selected.push_back(&FRows[static_cast<size_t>(i)]);
    return selected;
}

void TFindingsList::FillDisplayInfo(LVITEMW& item) const {
    const size_t row = static_cast<size_t>(item.iItem);
    if (item.iItem < 0 || row >= FRows.size()) return win32::SetDisplayText(item, {});
    win32::SetDisplayText(item, FieldOf(FRows[row], item.iSubItem));
}

void TFindingsList::FillInfoTip(NMLVGETINFOTIPW& tip) const {
    if (tip.pszText == nullptr || tip.cchTextMax <= 0) return;
    const size_t row = static_cast<size_t>(tip.iItem);
    const std::wstring text =
        tip.iItem < 0 || row >= FRows.size() ? std::wstring() : scan::ReasonText(FRows[row].Reason);
    const size_t count = std::min(text.size(), static_cast<size_t>(tip.cchTextMax - 1));
    std::copy_n(text.data(), count, tip.pszText);
    tip.pszText[count] = L'\0';
}

}  // namespace ui
