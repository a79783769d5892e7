#include "ignore/key_address.h"

#include <sddl.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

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

}  // namespace

std::optional<TKeyAddress> ParseKeyAddress(std::wstring_view address) {
    const size_t end = address.find(L'\\');
    const std::wstring_view rootName = address.substr(0, end);
    for (const TRootName& entry : kRootNames) {
        if (CompareRegistryNames(rootName, entry.Name) != 0) continue;
        TKeyAddress key{entry.Handle, {}};
        if (end != std::wstring_view::npos) key.Path = address.substr(end + 1);
        return key;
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
    // Registry paths are far shorter than INT_MAX; a longer text compares by
    // its first INT_MAX units and then by length.
    const int lengthA = static_cast<int>(std::min<size_t>(a.size(), INT_MAX));
    const int lengthB = static_cast<int>(std::min<size_t>(b.size(), INT_MAX));
    const int result = ::CompareStringOrdinal(a.data(), lengthA, b.data(), lengthB, TRUE);
    if (result == CSTR_LESS_THAN) return -1;
    if (result == CSTR_GREATER_THAN) return 1;
    if (result == CSTR_EQUAL) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    return a.compare(b);  // the call failed: exact comparison
}

int CompareNameTexts(std::wstring_view a, std::wstring_view b) {
    const int order = CompareRegistryNames(a, b);
    return order != 0 ? order : a.compare(b);
}

std::wstring CurrentUserSid() {
    base::UniqueHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    base::UniqueLocalString text;
    if (!::ConvertSidToStringSidW(user->User.Sid, text.put()) || !text) return {};
    return text.get();
}

}  // namespace ignore
