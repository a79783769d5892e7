// The bare walk the scan is measured against: the three areas the scan
// walks, each key opened relative to its parent with KEY_READ, one
// information query per key, then its values with their data and its
// subkeys, by the counts that query gave. Nothing else. Every registry call
// goes through the given table, so the walk can be counted like the scan.
//
// The full walk goes through the user's keys twice, as any program that does
// not look would: under HKEY_CURRENT_USER and under HKEY_USERS\<SID>. The
// walk that enters each key once leaves out HKEY_USERS\<SID> and
// <SID>_Classes (the same keys as HKEY_CURRENT_USER and its
// Software\Classes): the least any walk of these areas must do.
#pragma once

#include <cstddef>

#include "scan/registry_api.h"

namespace bench {

struct TWalkCounts {
    size_t Keys = 0;
    size_t Values = 0;
    size_t Bytes = 0;
};

enum class TWalkKind { wkFull, wkEachKeyOnce };

TWalkCounts BareWalk(const scan::TRegistryApi& api, TWalkKind kind = TWalkKind::wkFull);

}  // namespace bench
