// The selected values of a Remove grouped by key: each key once, and each
// value of it once, as the registry compares their names (whatever the case).
//
// Error model: nothing here fails; a value that the backup cannot carry is an
// outcome in `entries`.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "removal/backup.h"
#include "removal/selected_value.h"

namespace removal {

// One key's selected values, each value once, with the selections naming it.
struct TKeyGroup {
    HKEY Root;
    std::wstring Path;
    std::vector<std::wstring> Names;              // as the first selection spells it
    std::vector<std::vector<size_t>> Selections;  // per name: indexes into the values
};

// The keys in the order the selection first names them. A value of no root
// is passed over (its entry stays boGone); one whose name or key path holds
// a NUL, CR or LF gets boLeft and no group.
// `pump` runs after each value.
std::vector<TKeyGroup> GroupByKey(const TSelectedValues& values, std::vector<TBackupEntry>& entries,
                                  const std::function<void()>& pump);

}  // namespace removal
