/*
 * Orders, matches and hashes registry names without regard to case, and adds or strips a path's
 * leading backslash. Comparison, equality and hash all read one upper-case table, built once, so
 * names that match also hash alike under the same seed. Changing the folding in one of them alone
 * would break that agreement.
 */
#include "base/registry_names.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace base {
namespace {

// Every code unit's upper case, from the system's own table (the one the
// registry and CompareStringOrdinal use); should ntdll not export it, from
// the invariant locale's.
std::vector<wchar_t> MakeUpcaseTable() {
    using TUpcase = WCHAR(NTAPI*)(WCHAR);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto upcase = ntdll ? reinterpret_cast<TUpcase>(reinterpret_cast<void (*)()>(
                                    ::GetProcAddress(ntdll, "RtlUpcaseUnicodeChar")))
                              : nullptr;
    // One entry for each 16-bit code unit, so indexing by a wchar_t needs no range check.
    std::vector<wchar_t> table(0x10000);
    for (size_t c = 0; c < table.size(); ++c) table[c] = static_cast<wchar_t>(c);
    if (upcase != nullptr) {
        for (wchar_t& c : table) c = upcase(c);
    } else {
        // The length is passed explicitly because the first unit is 0, which would otherwise end
        // the string at once.
        std::vector<wchar_t> source = table;
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, source.data(),
                        static_cast<int>(source.size()), table.data(),
                        static_cast<int>(table.size()), nullptr, nullptr, 0);
    }
    return table;
}

const wchar_t* UpcaseTable() noexcept {
    // Made on first use (see the header's error model).
    static const std::vector<wchar_t> table = MakeUpcaseTable();
    return table.data();
}

}  // namespace

wchar_t RegistryUpcase(wchar_t c) noexcept { return UpcaseTable()[c]; }

// Upper-cased units decide, so "a" sorts before "_" (0x41 against 0x5F). When one name begins the
// other, the shorter comes first.
int CompareRegistryNames(std::wstring_view a, std::wstring_view b) noexcept {
    const wchar_t* upcase = UpcaseTable();
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        const wchar_t upperA = upcase[a[i]], upperB = upcase[b[i]];
        if (upperA != upperB) return upperA < upperB ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Folding maps unit to unit, so names of different lengths can never match.
bool SameRegistryName(std::wstring_view a, std::wstring_view b) noexcept {
    if (a.size() != b.size()) return false;
    const wchar_t* upcase = UpcaseTable();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upcase[a[i]] != upcase[b[i]]) return false;
    return true;
}

size_t HashRegistryName(std::wstring_view name, size_t seed) noexcept {
    // FNV-1a over the upper-cased code units, two bytes each.
    const wchar_t* upcase = UpcaseTable();
    uint64_t hash = 14695981039346656037ULL ^ seed;
    for (const wchar_t c : name) {
        // Both bytes are mixed in, low one first: "a" and "A" each give 0x41, then 0x00.
        const auto upper = static_cast<uint16_t>(upcase[c]);
        hash = (hash ^ (upper & 0xFF)) * 1099511628211ULL;
        hash = (hash ^ (upper >> 8)) * 1099511628211ULL;
    }
    hash = (hash ^ name.size()) * 1099511628211ULL;
    return static_cast<size_t>(hash);
}

int CompareNameTexts(std::wstring_view a, std::wstring_view b) noexcept {
    const int order = CompareRegistryNames(a, b);
    // Exact text breaks ties, so "Run" follows "RUN" and 0 means identical. Only the sign counts.
    return order != 0 ? order : a.compare(b);
}

bool HasLeadingBackslash(std::wstring_view path) noexcept {
    return !path.empty() && path.front() == L'\\';
}

std::wstring AddLeadingBackslash(std::wstring_view path) {
    std::wstring result;
    if (!HasLeadingBackslash(path)) {
        result.reserve(path.size() + 1);
        result += L'\\';
    }
    result += path;
    return result;
}

// Removes one backslash at most; the result points into the caller's text, which must outlive it.
std::wstring_view StripLeadingBackslash(std::wstring_view path) noexcept {
    if (HasLeadingBackslash(path)) path.remove_prefix(1);
    return path;
}

}  // namespace base
