// A registry table that tells an observer of every call before it passes the
// call on to the system's function (SystemRegistryApi): the benchmark counts
// calls through it, and tests record the keys a scan touched.
//
// ObservedRegistryApi<Observe>() is the table of one observer, made once: each
// entry first calls Observe(which, key), with the entry the call went through
// and the key it acts on (for NtOpenKeyEx the key the path is opened below),
// then calls the system's function with the same arguments. The observer is
// a function `void(TRegistryCall which, HANDLE key)` known at compile time.
//
// Error model: every entry answers exactly as the system's function does; an
// entry the system's table leaves null (an ntdll export that is missing)
// stays null, so the cursor takes the same way as over the system's table.
// The observer runs inside the call and must not throw.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <type_traits>

#include "scan/registry_api.h"

namespace scan {

// Every entry of TRegistryApi, in its order: a new entry of the table is one
// more line here (the static_assert below names a table that has more).
#define ORVANE_REGISTRY_ENTRIES(X) \
    X(OpenKeyEx)                   \
    X(QueryInfoKey)                \
    X(EnumKeyEx)                   \
    X(EnumValue)                   \
    X(QueryValueEx)                \
    X(DeleteValue)                 \
    X(QueryValueKey)               \
    X(NativeOpenKeyEx)             \
    X(EnumerateKey)                \
    X(CreateKeyEx)                 \
    X(SetValueEx)                  \
    X(QueryKey)

// The entry of TRegistryApi a call went through: rc + the entry's name.
enum class TRegistryCall {
#define ORVANE_REGISTRY_CALL(entry) rc##entry,
    ORVANE_REGISTRY_ENTRIES(ORVANE_REGISTRY_CALL)
#undef ORVANE_REGISTRY_CALL
};

#define ORVANE_REGISTRY_COUNT(entry) +1
static_assert(sizeof(TRegistryApi) ==
                  (0 ORVANE_REGISTRY_ENTRIES(ORVANE_REGISTRY_COUNT)) * sizeof(void*),
              "every entry of TRegistryApi is listed in ORVANE_REGISTRY_ENTRIES");
#undef ORVANE_REGISTRY_COUNT

namespace registry_observer_detail {

// The key a call acts on: its first argument, but for NtOpenKeyEx the key
// below which the path is opened.
template <typename... TRest>
HANDLE KeyOf(HANDLE key, TRest...) {
    return key;
}
inline HANDLE KeyOf(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES attributes, ULONG) {
    return attributes != nullptr ? attributes->RootDirectory : nullptr;
}

template <typename TEntry>
struct TForward;

// Every entry of the table is a WINAPI (or NTAPI, the same convention)
// function.
template <typename TResult, typename... TArgs>
struct TForward<TResult(WINAPI*)(TArgs...)> {
    template <auto Observe, TRegistryCall Which, auto Entry>
    static TResult WINAPI Call(TArgs... args) {
        Observe(Which, KeyOf(args...));
        return (SystemRegistryApi().*Entry)(args...);
    }
};

template <auto Observe, TRegistryCall Which, auto Entry>
auto Observed() {
    using TEntry = std::remove_cvref_t<decltype(SystemRegistryApi().*Entry)>;
    if (SystemRegistryApi().*Entry == nullptr) return TEntry(nullptr);
    return TEntry(&TForward<TEntry>::template Call<Observe, Which, Entry>);
}

}  // namespace registry_observer_detail

template <auto Observe>
const TRegistryApi& ObservedRegistryApi() {
#define ORVANE_OBSERVED_ENTRY(entry) \
    registry_observer_detail::Observed<Observe, TRegistryCall::rc##entry, &TRegistryApi::entry>(),
    static const TRegistryApi api{ORVANE_REGISTRY_ENTRIES(ORVANE_OBSERVED_ENTRY)};
#undef ORVANE_OBSERVED_ENTRY
    return api;
}

#undef ORVANE_REGISTRY_ENTRIES

}  // namespace scan
