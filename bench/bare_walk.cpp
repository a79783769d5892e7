/*
 * BareWalk opens the start key of each area that scan::Roots lists and hands it to one TWalker,
 * which goes depth first through the subkeys and adds up keys, values and data bytes. Counts and
 * buffers carry over from root to root. The names to skip are set just before HKEY_USERS is walked
 * and apply to its direct subkeys alone.
 */
#include "bare_walk.h"

#include <algorithm>
#include <string>
#include <vector>

#include <sddl.h>

#include "scan/roots.h"
#include "base/unique_handle.h"

namespace bench {
namespace {

// The current user's SID as text; empty when it cannot be read.
std::wstring CurrentUserSid() {
    base::UniqueHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    std::vector<BYTE> buffer(256);
    DWORD size = 0;
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(),
                               static_cast<DWORD>(buffer.size()), &size)) {
        // When 256 bytes are too few, the failed call has put the needed length in size, so the
        // second call gets a buffer that fits.
        buffer.resize(size);
        if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    }
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    std::wstring sid(text);
    ::LocalFree(text);
    return sid;
}

class TWalker {
public:
    explicit TWalker(const scan::TRegistryApi& api) : FApi(api), FName(16384, L'\0') {}

    // Subkeys of the key Walk is given that it does not enter.
    std::vector<std::wstring> FLeftOut;

    void Walk(HKEY key) {
        ++FCounts.Keys;
        DWORD subKeys = 0, values = 0, maxData = 0;
        if (FApi.QueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                              nullptr, &maxData, nullptr, nullptr) != ERROR_SUCCESS)
            return;
        if (FData.size() < maxData) FData.resize(maxData);
        for (DWORD index = 0; index < values; ++index) {
            // EnumValue overwrites both lengths with what it found, so each turn sets them back to
            // the full buffers.
            DWORD nameLength = static_cast<DWORD>(FName.size());
            DWORD size = static_cast<DWORD>(FData.size());
            DWORD type = 0;
            if (FApi.EnumValue(key, index, FName.data(), &nameLength, nullptr, &type, FData.data(),
                               &size) != ERROR_SUCCESS)
                break;
            ++FCounts.Values;
            FCounts.Bytes += size;
        }
        // The names are copied out before a child is entered, because the recursive calls write
        // over the shared FName.
        std::vector<std::wstring> names;
        names.reserve(subKeys);
        for (DWORD index = 0; index < subKeys; ++index) {
            DWORD nameLength = static_cast<DWORD>(FName.size());
            if (FApi.EnumKeyEx(key, index, FName.data(), &nameLength, nullptr, nullptr, nullptr,
                               nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(FName.data(), nameLength);
        }
        std::vector<std::wstring> leftOut;
        leftOut.swap(FLeftOut);  // only for the key it was set for
        for (const auto& name : names) {
            // Registry key names ignore case, and so does this comparison. It matches whole names,
            // so the SID alone would not leave out <SID>_Classes.
            if (std::any_of(leftOut.begin(), leftOut.end(), [&](const std::wstring& out) {
                    return ::CompareStringOrdinal(out.c_str(), -1, name.c_str(), -1, TRUE) ==
                           CSTR_EQUAL;
                }))
                continue;
            base::UniqueHkey child;
            if (FApi.OpenKeyEx(key, name.c_str(), 0, KEY_READ, child.put()) == ERROR_SUCCESS)
                Walk(child.get());
        }
    }

    const TWalkCounts& Counts() const { return FCounts; }

private:
    const scan::TRegistryApi& FApi;
    TWalkCounts FCounts;
    std::wstring FName;
    std::vector<BYTE> FData = std::vector<BYTE>(4096);
};

}  // namespace

TWalkCounts BareWalk(const scan::TRegistryApi& api, TWalkKind kind) {
    TWalker walker(api);
    const std::wstring sid = kind == TWalkKind::wkEachKeyOnce ? CurrentUserSid() : L"";
    for (const auto& root : scan::Roots()) {
        base::UniqueHkey start;
        const std::wstring sub(root.StartPath.substr(1));
        // An empty sid leaves nothing out, so if reading the SID failed this walk covers the same
        // keys as the full one.
        if (root.Handle == HKEY_USERS && !sid.empty()) walker.FLeftOut = {sid, sid + L"_Classes"};
        if (api.OpenKeyEx(root.Handle, sub.c_str(), 0, KEY_READ, start.put()) == ERROR_SUCCESS)
            walker.Walk(start.get());
        // Walk takes the list only after it has read the key's information; clearing it here keeps
        // an untaken list from reaching the next root.
        walker.FLeftOut.clear();
    }
    return walker.Counts();
}

}  // namespace bench
