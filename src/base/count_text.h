// Sentences that begin with a count: in the singular for one, in the plural
// for any other number.
//
// Error model: none; these only build text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// "1" + one when count is 1; else the count in digits + many.
inline std::wstring CountedText(size_t count, std::wstring_view one, std::wstring_view many) {
    return count == 1 ? L"1" + std::wstring(one) : std::to_wstring(count) + std::wstring(many);
}

}  // namespace base
