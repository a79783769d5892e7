// A finding listed again under another name of the same key: a key reached
// twice (HKEY_USERS\<SID> and HKEY_CURRENT_USER, a registry link and the key
// it leads to) holds the same values, with the same times, names and data.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/finding.h"

namespace scan {

// `found` as listed below the key whose path is the first `keyLength`
// characters of its key path, listed again below the same key named by
// `key` instead (its root, and the path the new key paths begin with): the
// same key path below that key, the same last-write time, name, data, type
// and reason.
inline TFinding RelistedFinding(const TFinding& found, size_t keyLength, const TRegistryKey& key) {
    TFinding relisted = found;
    relisted.Key.Root = key.Root;
    relisted.Key.Path.assign(key.Path).append(std::wstring_view(found.Key.Path).substr(keyLength));
    return relisted;
}

}  // namespace scan
