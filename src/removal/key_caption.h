// A finding's key text turned back into the key it names.
//
// Error model: SplitKeyCaption cannot fail. A text whose root name is none of
// the three roots gives a null root; the path is always absolute.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace removal {

struct TKeyCaption {
    HKEY Root = nullptr;  // nullptr when the root name is none of the three
    std::wstring Path;    // absolute: begins with "\"
};

// Turns a finding's key text ("HKEY_CURRENT_USER: \Software\X") back into
// its root and absolute path.
TKeyCaption SplitKeyCaption(std::wstring_view keyText);

}  // namespace removal
