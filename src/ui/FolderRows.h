// The rows of one missing folder: the folder a row's reason names (the
// missing folder itself, or the folder of a missing file), and which rows
// name that folder or one below it, for the list's Select Rows of This
// Folder.
//
// Error model: nothing throws but std::bad_alloc.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/missing_reason.h"
#include "ui/FindingsList.h"

namespace ui {

// The reason's folder, ending in "\": nothing for an empty reason or one
// whose missing path names no folder.
std::optional<std::wstring> MissingFolderOf(const scan::TMissingReason& reason);

// Whether `folder` is `parent` or lies below it, without regard to case and
// on a boundary between names (C:\App\ holds C:\App\Sub\, not C:\AppData\).
bool LiesInFolder(std::wstring_view folder, std::wstring_view parent);

// The list's rows, in list order, whose missing folder lies in `parent`.
std::vector<size_t> RowsInFolder(const TFindingsList& list, std::wstring_view parent);

}  // namespace ui
