// One row of the findings list, kept whole: the list shows these texts, and
// Remove reads the key and the value name back from them.
#pragma once

#include <string>

namespace scan {

struct TFinding {
    std::wstring Key;       // root name, ": ", key path
    std::wstring Modified;  // the key's last-write time as text
    std::wstring Name;      // the value's name as enumerated; empty for the default value
    std::wstring Data;      // the value's data as read
};

}  // namespace scan
