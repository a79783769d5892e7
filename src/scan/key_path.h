// Key paths as the registry cursor and the findings write them.
#pragma once

#include <string>
#include <string_view>

namespace scan {

// Makes a key path absolute: "\" in front of a path that is empty or does not
// begin with one; a path that begins with "\" comes back unchanged.
inline std::wstring AddLeadingBackslash(std::wstring_view path) {
    std::wstring result;
    if (path.empty() || path.front() != L'\\') {
        result.reserve(path.size() + 1);
        result += L'\\';
    }
    result += path;
    return result;
}

}  // namespace scan
