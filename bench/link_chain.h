// A chain of registry links to scan: keys K0000, K0001, ... side by side
// under HKEY_CURRENT_USER\<path>, each holding a registry link "Next" to the
// key after it (made as any program may: REG_OPTION_CREATE_LINK and
// SymbolicLinkValue, volatile). Walked from K0000, K0000\Next\Next... goes as
// deep as the chain is long. Every staleEvery-th key, and the last, holds a
// string value "Stale" naming a file in a folder that does not exist.
//
// Error model: what cannot be made is left out (the benchmark and the tests
// see it in what the scan lists); removing what is gone is fine.
#pragma once

#include <string>

namespace bench {

// The name of the chain's key number `index`.
std::wstring ChainKeyName(int index);
// The data of its stale value.
std::wstring ChainStaleData(int index);

void BuildLinkChain(const std::wstring& path, int length, int staleEvery);
// Removes the links first (removing a key above a link would follow it),
// then the keys.
void RemoveLinkChain(const std::wstring& path);

}  // namespace bench
