// A finding listed again under another name of the same key: a key reached
// twice (HKEY_USERS\<SID> and HKEY_CURRENT_USER, a registry link and the key
// it leads to) holds the same values, with the same times, names and data.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/finding.h"

namespace scan {

// `found` as listed below the key whose key text is its first `keyLength`
// characters, listed again below the same key named by `keyText` instead:
// the same key path below that key, the same last-write time, name, data
// and type.
inline TFinding RelistedFinding(const TFinding& found, size_t keyLength,
                                std::wstring_view keyText) {
    TFinding relisted = found;
    relisted.Key.assign(keyText).append(std::wstring_view(found.Key).substr(keyLength));
    return relisted;
}

}  // namespace scan
