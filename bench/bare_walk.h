// The bare walk the scan is measured against: the three areas the scan
// walks, each key opened relative to its parent with KEY_READ, one
// information query per key, then its values with their data and its
// subkeys, by the counts that query gave. Nothing else. Every registry call
// goes through the given table, so the walk can be counted like the scan.
#pragma once

#include <cstddef>

#include "scan/registry_api.h"

namespace bench {

struct TWalkCounts {
    size_t Keys = 0;
    size_t Values = 0;
    size_t Bytes = 0;
};

TWalkCounts BareWalk(const scan::TRegistryApi& api);

}  // namespace bench
