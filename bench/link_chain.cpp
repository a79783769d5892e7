/*
 * BuildLinkChain clears what an earlier run left, creates the parent key, asks a registry cursor
 * for its native name, and then makes the numbered keys, each linked to the next by a target built
 * on that name. RemoveLinkChain takes the links out one by one before it deletes the tree. Both
 * work under HKEY_CURRENT_USER and share the key naming and the link name.
 */
#include "link_chain.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "scan/registry_cursor.h"
#include "base/unique_handle.h"

namespace bench {
namespace {

const wchar_t kLinkName[] = L"Next";

// Deletes the link itself: REG_OPTION_OPEN_LINK keeps the open from following it to its target. A
// path that cannot be opened is passed over, as for the chain's last key, which has no link.
void DeleteLink(const std::wstring& path) {
    base::UniqueHkey link;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK, DELETE,
                        link.put()) != ERROR_SUCCESS)
        return;
    using TNtDeleteKey = LONG(NTAPI*)(HANDLE);
    // NtDeleteKey works on the open handle, so the path is not resolved a second time and the link
    // is not followed.
    const auto deleteKey = reinterpret_cast<TNtDeleteKey>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    if (deleteKey) deleteKey(link.get());
}

// The target need not exist yet: K0000 is linked to K0001 one turn before K0001 is made.
void MakeLink(const std::wstring& path, const std::wstring& target) {
    base::UniqueHkey link;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                          REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                          KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.put(),
                          nullptr) != ERROR_SUCCESS)
        return;
    // The native path, without a terminator.
    ::RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK,
                     reinterpret_cast<const BYTE*>(target.data()),
                     static_cast<DWORD>(target.size() * sizeof(wchar_t)));
}

}  // namespace

std::wstring ChainKeyName(int index) {
    wchar_t name[16];
    // Pads to four digits, so 7 gives K0007; larger numbers just grow, 12345 giving K12345.
    std::swprintf(name, 16, L"K%04d", index);
    return name;
}

std::wstring ChainStaleData(int index) {
    return L"C:\\OrvaneChainGone\\" + ChainKeyName(index) + L".exe";
}

void RemoveLinkChain(const std::wstring& path) {
    base::UniqueHkey chain;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, chain.put()) ==
        ERROR_SUCCESS) {
        std::vector<std::wstring> names;
        wchar_t name[256];
        // Nothing is deleted while listing, since a deletion would shift the indexes and make the
        // loop miss keys.
        for (DWORD index = 0;; ++index) {
            DWORD length = 256;
            if (::RegEnumKeyExW(chain.get(), index, name, &length, nullptr, nullptr, nullptr,
                                nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name, length);
        }
        // Closed before the deletions, because a deleted registry key lingers until its last
        // handle is closed.
        chain.reset();
        for (const std::wstring& key : names) DeleteLink(path + L"\\" + key + L"\\" + kLinkName);
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

void BuildLinkChain(const std::wstring& path, int length, int staleEvery) {
    RemoveLinkChain(path);
    base::UniqueHkey chain;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          chain.put(), nullptr) != ERROR_SUCCESS)
        return;
    chain.reset();
    scan::TRegistryCursor cursor;
    cursor.SetRootKey(HKEY_CURRENT_USER);
    std::wstring native;
    // The native name is what a link's target must be written in, and it can be read only once the
    // parent key exists.
    if (!cursor.OpenKey(L"\\" + path) || !cursor.NativeName(native)) return;
    for (int index = 0; index < length; ++index) {
        const std::wstring key = path + L"\\" + ChainKeyName(index);
        base::UniqueHkey made;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, made.put(), nullptr) != ERROR_SUCCESS)
            continue;
        // With length 250 and staleEvery 100 the value goes into keys 0, 100, 200 and 249. A
        // staleEvery of 0 leaves only the last, and testing it first avoids a division by zero.
        if ((staleEvery > 0 && index % staleEvery == 0) || index + 1 == length) {
            const std::wstring data = ChainStaleData(index);
            ::RegSetValueExW(made.get(), L"Stale", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        }
        // The last key gets no link, which ends the chain instead of pointing at a key that is
        // never made.
        if (index + 1 < length)
            MakeLink(key + L"\\" + kLinkName, native + L"\\" + ChainKeyName(index + 1));
    }
}

}  // namespace bench
