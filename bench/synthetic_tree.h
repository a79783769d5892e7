// What the benchmarks share: a synthetic registry tree to scan, and small
// helpers for their command lines and clocks.
#pragma once

#include <chrono>
#include <string>

namespace bench {

// Makes about `keys` keys under HKEY_CURRENT_USER\<path>, ten children a
// level, with `values` string values spread over them (and a DWORD in each
// key). Roughly the mix of a real user's registry: most strings are no paths
// at all, about one in ten names a file or folder, and stalePercent of them
// name a file in a folder that does not exist. Whatever was there is removed
// first.
void BuildSyntheticTree(const std::wstring& path, int keys, int values, int stalePercent);
void RemoveSyntheticTree(const std::wstring& path);

// A count from the command line: digits only, not negative.
bool ParseCount(const wchar_t* text, int& value);

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
