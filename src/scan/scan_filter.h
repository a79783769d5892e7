// What the scan passes over: keys it does not enter and values it does not
// list. The ignore list implements it; without a filter the scan walks and
// lists everything.
//
// Error model: the answers cannot fail; a filter that cannot tell answers
// false (nothing passed over).
#pragma once

#include <windows.h>

#include <string_view>

namespace scan {

class IScanFilter {
public:
    virtual ~IScanFilter() = default;

    // True when the scan is not to open the key `name` below `parentPath`
    // (a path below `root` as the cursor writes it, with or without its
    // leading "\"), nor anything below it. An empty parentPath and name
    // stand for the root itself.
    virtual bool SkipsKey(HKEY root, std::wstring_view parentPath, std::wstring_view name) = 0;

    // True when the scan is not to examine the value `name` ("" for the
    // default value) of the key at `keyPath` below `root`.
    virtual bool SkipsValue(HKEY root, std::wstring_view keyPath, std::wstring_view name) = 0;
};

}  // namespace scan
