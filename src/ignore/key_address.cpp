/*
 * Turns the written forms of a registry key into a root handle and a path without a leading
 * backslash, and compares and hashes keys in that form. ViewKeyAddress does the parsing and
 * ParseKeyAddress copies its result. SameKeyUnderCurrentUser is a separate step: CompareKeys and
 * HashKey do not apply it, so callers that want both spellings of the user's keys to match must
 * call it first.
 */
#include "ignore/key_address.h"

#include <sddl.h>

#include <array>

#include "base/current_user.h"
#include "base/registry_names.h"
#include "base/unique_handle.h"
#include "scan/key_caption.h"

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

}  // namespace

std::optional<TKeyAddress> ParseKeyAddress(std::wstring_view address) {
    const std::optional<TKeyView> key = ViewKeyAddress(address);
    if (!key) return std::nullopt;
    return TKeyAddress{key->Root, std::wstring(key->Path)};
}

// The returned path points into the address, whose text must outlive it.
std::optional<TKeyView> ViewKeyAddress(std::wstring_view address) {
    const size_t end = address.find(L'\\');
    const std::wstring_view rootName = address.substr(0, end);
    for (const TRootName& entry : kRootNames) {
        // The whole text before the first backslash must match, so "HKCU\Software" is accepted and
        // "HKCUX\Software" is not.
        if (!base::SameRegistryName(rootName, entry.Name)) continue;
        return TKeyView{entry.Handle, end == std::wstring_view::npos ? std::wstring_view()
                                                                     : address.substr(end + 1)};
    }
    return std::nullopt;
}

std::wstring FormatKeyAddress(const TKeyAddress& key) {
    return scan::FullKeyName(key.Root, base::AddLeadingBackslash(key.Path));
}

std::optional<TKeyAddress> AddressOfKey(const scan::TRegistryKey& key) {
    if (scan::RootNameOf(key.Root).empty()) return std::nullopt;
    return AddressOfScanKey(key.Root, key.Path);
}

TKeyAddress AddressOfScanKey(HKEY root, std::wstring_view path) {
    return TKeyAddress{root, std::wstring(base::StripLeadingBackslash(path))};
}

TKeyView SameKeyUnderCurrentUser(TKeyView key, std::wstring_view sid) {
    if (key.Root != HKEY_USERS || sid.empty()) return key;
    const size_t end = key.Path.find(L'\\');
    // Only a whole first component counts: with the SID "S-1", "S-1\Software" becomes "Software",
    // while "S-1_Classes\Software" stays under HKEY_USERS.
    if (!base::SameRegistryName(key.Path.substr(0, end), sid)) return key;
    return TKeyView{HKEY_CURRENT_USER, end == std::wstring_view::npos ? std::wstring_view()
                                                                      : key.Path.substr(end + 1)};
}

int CompareKeys(TKeyView a, TKeyView b) {
    // Handles are compared as integers because the language leaves the order of unrelated pointers
    // unspecified.
    const auto rootA = reinterpret_cast<ULONG_PTR>(a.Root);
    const auto rootB = reinterpret_cast<ULONG_PTR>(b.Root);
    if (rootA != rootB) return rootA < rootB ? -1 : 1;
    return base::CompareRegistryNames(a.Path, b.Path);
}

size_t HashKey(TKeyView key) {
    // The root seeds the hash, so equal paths under different roots start from different values.
    return base::HashRegistryName(key.Path,
                                  static_cast<size_t>(reinterpret_cast<ULONG_PTR>(key.Root)));
}

std::wstring CurrentUserSid() { return base::CurrentUserSid(); }

}  // namespace ignore
