// A registry table for the cursor that counts every call, per function,
// before passing it on to the system. Counts are process-wide.
//
// Error model: each entry answers exactly as the system's function does
// (scan/registry_api_observer.h); counting cannot fail.
#pragma once

#include <cstddef>

#include "scan/registry_api.h"

namespace bench {

struct TCallCounts {
    size_t Opens = 0;
    size_t Infos = 0;
    size_t KeyEnums = 0;
    size_t ValueEnums = 0;
    size_t ValueReads = 0;  // RegQueryValueEx and the native value query
    size_t Deletes = 0;
    size_t Writes = 0;  // RegCreateKeyEx and RegSetValueEx
    size_t Names = 0;   // the native key query, for native names
    size_t Total() const {
        return Opens + Infos + KeyEnums + ValueEnums + ValueReads + Deletes + Writes + Names;
    }
};

const scan::TRegistryApi& CountingRegistryApi();
TCallCounts& CallCounts();

}  // namespace bench
