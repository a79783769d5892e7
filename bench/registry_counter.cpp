/*
 * Sorts the calls reported by the observed registry table into one process-wide set of counts,
 * with the Win32 and native forms of a call sharing a field.
 */
#include "registry_counter.h"

#include "scan/registry_api_observer.h"

namespace bench {
namespace {

TCallCounts counts;

void Count(scan::TRegistryCall which, HANDLE) {
    using enum scan::TRegistryCall;
    switch (which) {
    case rcOpenKeyEx:
    case rcNativeOpenKeyEx: ++counts.Opens; return;
    case rcQueryInfoKey: ++counts.Infos; return;
    case rcEnumKeyEx:
    case rcEnumerateKey: ++counts.KeyEnums; return;
    case rcEnumValue: ++counts.ValueEnums; return;
    case rcQueryValueEx:
    case rcQueryValueKey: ++counts.ValueReads; return;
    case rcDeleteValue: ++counts.Deletes; return;
    case rcCreateKeyEx:
    case rcSetValueEx: ++counts.Writes; return;
    case rcQueryKey: ++counts.Names; return;
    }
}

}  // namespace

const scan::TRegistryApi& CountingRegistryApi() { return scan::ObservedRegistryApi<Count>(); }

// Hands out the live counts: assign {} before a measured stretch, and copy them before the next
// reset.
TCallCounts& CallCounts() { return counts; }

}  // namespace bench
