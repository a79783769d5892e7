/*
 * Picks out the rows whose missing folder is a given one or lies below it, working on the path
 * texts alone. RowsInFolder takes each row's reason through MissingFolderOf and tests the outcome
 * with LiesInFolder; a row whose reason gives no folder is passed over.
 */
#include "ui/FolderRows.h"

#include <windows.h>

namespace ui {
namespace {

// Case-insensitive as the file system compares names (one function until
// the program has one comparison of names for all).
bool SameText(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           (a.empty() || ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL);
}

}  // namespace

std::optional<std::wstring> MissingFolderOf(const scan::TMissingReason& reason) {
    if (reason.Tested.empty() || reason.Missing.empty()) return std::nullopt;
    if (reason.Part == scan::TMissingPart::mpFolder) {
        std::wstring folder = reason.Missing;
        if (folder.back() != L'\\') folder += L'\\';
        return folder;
    }
    // For a missing C:\App\a.dll the cut after the last backslash leaves C:\App\, so both branches
    // answer in the same form.
    const size_t slash = reason.Missing.rfind(L'\\');
    if (slash == std::wstring::npos) return std::nullopt;
    return reason.Missing.substr(0, slash + 1);
}

bool LiesInFolder(std::wstring_view folder, std::wstring_view parent) {
    while (!parent.empty() && parent.back() == L'\\') parent.remove_suffix(1);
    if (parent.empty() || folder.size() < parent.size()) return false;
    if (!SameText(folder.substr(0, parent.size()), parent)) return false;
    return folder.size() == parent.size() || folder[parent.size()] == L'\\';
}

std::vector<size_t> RowsInFolder(const TFindingsList& list, std::wstring_view parent) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < list.Count(); ++i) {
        const std::optional<std::wstring> folder = MissingFolderOf(list.At(i).Reason);
        if (folder && LiesInFolder(*folder, parent)) rows.push_back(i);
    }
    return rows;
}

}  // namespace ui
