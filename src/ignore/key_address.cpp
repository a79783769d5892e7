#include "ignore/key_address.h"

#include <sddl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/current_user.h"
#include "base/unique_handle.h"
#include "scan/key_caption.h"
#include "scan/key_path.h"

namespace ignore {
namespace {

struct TRootName {
    std::wstring_view Name;
    HKEY Handle;
};

// The names a list may use for the three roots; writing uses the full ones
// (scan::FullKeyName).
const std::array<TRootName, 6> kRootNames{{
    {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {L"HKEY_USERS", HKEY_USERS},
    {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {L"HKCU", HKEY_CURRENT_USER},
    {L"HKU", HKEY_USERS},
    {L"HKLM", HKEY_LOCAL_MACHINE},
}};

// Every code unit's upper case, from the system's own table (the one
// CompareStringOrdinal and the registry use); should ntdll not export it,
// from the invariant locale's.
std::vector<wchar_t> MakeUpcaseTable() {
    using TUpcase = WCHAR(NTAPI*)(WCHAR);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto upcase = ntdll ? reinterpret_cast<TUpcase>(reinterpret_cast<void (*)()>(
                                    ::GetProcAddress(ntdll, "RtlUpcaseUnicodeChar")))
                              : nullptr;
    std::vector<wchar_t> table(0x10000);
    for (size_t c = 0; c < table.size(); ++c) table[c] = static_cast<wchar_t>(c);
    if (upcase != nullptr) {
        for (wchar_t& c : table) c = upcase(c);
    } else {
        std::vector<wchar_t> source = table;
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, source.data(),
                        static_cast<int>(source.size()), table.data(),
                        static_cast<int>(table.size()), nullptr, nullptr, 0);
    }
    return table;
}

const wchar_t* UpcaseTable() {
    static const std::vector<wchar_t> table = MakeUpcaseTable();
    return table.data();
}

}  // namespace

std::optional<TKeyAddress> ParseKeyAddress(std::wstring_view address) {
    const std::optional<TKeyView> key = ViewKeyAddress(address);
    if (!key) return std::nullopt;
    return TKeyAddress{key->Root, std::wstring(key->Path)};
}

std::optional<TKeyView> ViewKeyAddress(std::wstring_view address) {
    const size_t end = address.find(L'\\');
    const std::wstring_view rootName = address.substr(0, end);
    for (const TRootName& entry : kRootNames) {
        if (CompareRegistryNames(rootName, entry.Name) != 0) continue;
        return TKeyView{entry.Handle, end == std::wstring_view::npos ? std::wstring_view()
                                                                     : address.substr(end + 1)};
    }
    return std::nullopt;
}

std::wstring FormatKeyAddress(const TKeyAddress& key) {
    return scan::FullKeyName(key.Root, scan::AddLeadingBackslash(key.Path));
}

std::optional<TKeyAddress> AddressOfKey(const scan::TRegistryKey& key) {
    if (scan::RootNameOf(key.Root).empty()) return std::nullopt;
    return AddressOfScanKey(key.Root, key.Path);
}

TKeyAddress AddressOfScanKey(HKEY root, std::wstring_view path) {
    if (!path.empty() && path.front() == L'\\') path.remove_prefix(1);
    return TKeyAddress{root, std::wstring(path)};
}

TKeyView SameKeyUnderCurrentUser(TKeyView key, std::wstring_view sid) {
    if (key.Root != HKEY_USERS || sid.empty()) return key;
    const size_t end = key.Path.find(L'\\');
    if (CompareRegistryNames(key.Path.substr(0, end), sid) != 0) return key;
    return TKeyView{HKEY_CURRENT_USER, end == std::wstring_view::npos ? std::wstring_view()
                                                                      : key.Path.substr(end + 1)};
}

int CompareKeys(TKeyView a, TKeyView b) {
    const auto rootA = reinterpret_cast<ULONG_PTR>(a.Root);
    const auto rootB = reinterpret_cast<ULONG_PTR>(b.Root);
    if (rootA != rootB) return rootA < rootB ? -1 : 1;
    return CompareRegistryNames(a.Path, b.Path);
}

int CompareRegistryNames(std::wstring_view a, std::wstring_view b) {
    const wchar_t* upcase = UpcaseTable();
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const wchar_t upperA = upcase[a[i]], upperB = upcase[b[i]];
        if (upperA != upperB) return upperA < upperB ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

wchar_t RegistryUpcase(wchar_t c) { return UpcaseTable()[c]; }

size_t HashRegistryName(std::wstring_view name, size_t seed) {
    // FNV-1a over the upper-cased code units, two bytes each.
    const wchar_t* upcase = UpcaseTable();
    uint64_t hash = 14695981039346656037ULL ^ seed;
    for (const wchar_t c : name) {
        const auto upper = static_cast<uint16_t>(upcase[c]);
        hash = (hash ^ (upper & 0xFF)) * 1099511628211ULL;
        hash = (hash ^ (upper >> 8)) * 1099511628211ULL;
    }
    hash = (hash ^ name.size()) * 1099511628211ULL;
    return static_cast<size_t>(hash);
}

int CompareNameTexts(std::wstring_view a, std::wstring_view b) {
    const int order = CompareRegistryNames(a, b);
    return order != 0 ? order : a.compare(b);
}

namespace {

// Where a root's captions come in the order of captions: each caption
// begins with its root's name and ": ", and the names (none for a handle
// that is none of the three) part before either ends, so keys under
// different roots are ordered by their roots alone.
int RootRank(HKEY root) {
    if (root == HKEY_CURRENT_USER) return 1;
    if (root == HKEY_LOCAL_MACHINE) return 2;
    if (root == HKEY_USERS) return 3;
    return 0;  // ": ..." before "HKEY_..."
}

// The path as the caption shows it after the root's name and ": ".
std::wstring_view CaptionPath(const scan::TRegistryKey& key) {
    std::wstring_view path = key.Path;
    if (path == L"\\") return {};
    if (RootRank(key.Root) == 2 && !path.empty()) path.remove_prefix(1);
    return path;
}

}  // namespace

int CompareKeyCaptions(const scan::TRegistryKey& a, const scan::TRegistryKey& b) {
    const int rankA = RootRank(a.Root), rankB = RootRank(b.Root);
    if (rankA != rankB) return rankA < rankB ? -1 : 1;
    return CompareNameTexts(CaptionPath(a), CaptionPath(b));
}

size_t HashKey(TKeyView key) {
    return HashRegistryName(key.Path, static_cast<size_t>(reinterpret_cast<ULONG_PTR>(key.Root)));
}

std::wstring CurrentUserSid() { return base::CurrentUserSid(); }

}  // namespace ignore
