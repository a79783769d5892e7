/*
 * Fills a registry subtree with repeatable test data and clears it again; the same arguments give
 * the same keys and values, since names and data derive from running numbers alone.
 */
#include "synthetic_tree.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "base/unique_handle.h"

namespace bench {
namespace {

// The first matching test wins. With stalePercent 3, index 202 is kind 2 and names a missing file,
// while 203 is kind 3 and names kernel32.dll; a higher percentage eats into the kinds after it.
std::wstring DataFor(int index, int stalePercent) {
    const int kind = index % 100;
    if (kind < stalePercent) return L"C:\\OrvaneBenchGone\\app" + std::to_wstring(index) + L".exe";
    if (kind < 6) return L"C:\\windows\\system32\\kernel32.dll";
    if (kind < 8) return L"C:\\windows\\system32";
    if (kind < 10) return L"%SystemRoot%\\system32\\x.dll";
    if (kind < 50) return L"Some text with spaces " + std::to_wstring(index);
    return L"{00000000-0000-0000-0000-" + std::to_wstring(index) + L"}";
}

}  // namespace

void RemoveSyntheticTree(const std::wstring& path) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

void BuildSyntheticTree(const std::wstring& path, int keys, int values, int stalePercent) {
    RemoveSyntheticTree(path);
    keys = std::max(1, keys);
    std::vector<std::wstring> paths{path};
    const size_t wanted = static_cast<size_t>(keys) + 1;
    // The vector is also the queue of a breadth-first fill, and entry 0 is the root, which is not
    // counted. With 12 keys, ten go under the root and two under its Key0.
    for (size_t i = 0; paths.size() < wanted; ++i)
        for (int child = 0; child < 10 && paths.size() < wanted; ++child)
            paths.push_back(paths[i] + L"\\Key" + std::to_wstring(child));
    // The defaults give 100000 / 20000 = 5 a key. With fewer values than keys, the first keys get
    // one each until index reaches values.
    const int perKey = std::max(1, values / keys);
    int index = 0;
    for (size_t k = 1; k < paths.size(); ++k) {
        base::UniqueHkey key;
        // A key that cannot be created leaves index alone, so the next key takes up the same
        // values.
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, paths[k].c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, key.put(), nullptr) != ERROR_SUCCESS)
            continue;
        for (int v = 0; v < perKey && index < values; ++v, ++index) {
            const std::wstring data = DataFor(index, stalePercent);
            const std::wstring name = L"Value" + std::to_wstring(v);
            ::RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        }
        const DWORD number = static_cast<DWORD>(k);
        ::RegSetValueExW(key.get(), L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                         sizeof number);
    }
}

// On failure value is left untouched, so the caller's default stays.
bool ParseCount(const wchar_t* text, int& value) {
    wchar_t* end = nullptr;
    const long parsed = std::wcstol(text, &end, 10);
    if (end == text || *end != L'\0' || parsed < 0) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace bench
