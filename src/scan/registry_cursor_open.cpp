// The registry cursor's opens by path and by counted name, and its questions
// for one subkey's name and for the current key's native name. A key name may
// hold a NUL: from the name that holds one, a path is opened through the
// native call, which takes counted names (registry_io::OpenPath).
#include <algorithm>
#include <cstddef>

#include "scan/registry_cursor.h"
#include "scan/registry_io.h"

namespace scan {
namespace {

using namespace registry_io;

constexpr DWORD kMaxKeyNameChars = 256;  // 255 and the NUL

}  // namespace

base::UniqueHkey TRegistryCursor::OpenBelow(HKEY base, std::wstring_view subkey, LSTATUS& rc,
                                            REGSAM access) {
    return OpenPath(FApi, base, subkey, access, TOpenWay::owNamed, rc, FSubkeyBuffer);
}

base::UniqueHkey TRegistryCursor::OpenCounted(HKEY base, std::wstring_view subkey, LSTATUS& rc,
                                              REGSAM access) {
    return OpenPath(FApi, base, subkey, access, TOpenWay::owCounted, rc, FSubkeyBuffer);
}

TRegistryCursor::TKeyNameAnswer TRegistryCursor::KeyNameAt(DWORD index, std::wstring& name) {
    if (!FCurrent) return TKeyNameAnswer::knFailed;
    constexpr size_t kHeader = offsetof(TBasicKeyInfo, Name);
    if (FKeyNameBuffer.size() < kHeader + kMaxKeyNameChars * sizeof(wchar_t))
        FKeyNameBuffer.resize(kHeader + kMaxKeyNameChars * sizeof(wchar_t));
    bool named = false;
    for (int attempt = 0; attempt < kReadAttempts && !named; ++attempt) {
        // A predefined root (HKEY_CURRENT_USER and its kin) is no handle the
        // native calls take; the walk stands on one at the start of
        // HKEY_CURRENT_USER and HKEY_USERS.
        if (!FApi.EnumerateKey || base::IsPredefinedKey(FCurrent.get())) {  // the Win32 call
            DWORD length = static_cast<DWORD>(FKeyNameBuffer.size() / sizeof(wchar_t));
            const LSTATUS rc = FApi.EnumKeyEx(FCurrent.get(), index,
                                              reinterpret_cast<wchar_t*>(FKeyNameBuffer.data()),
                                              &length, nullptr, nullptr, nullptr, nullptr);
            if (rc == ERROR_NO_MORE_ITEMS) return TKeyNameAnswer::knNoMore;
            if (rc == ERROR_MORE_DATA && FKeyNameBuffer.size() < kMaxNameBytes) {
                FKeyNameBuffer.resize(FKeyNameBuffer.size() * 2);
                continue;
            }
            if (rc != ERROR_SUCCESS) break;
            name.assign(reinterpret_cast<const wchar_t*>(FKeyNameBuffer.data()), length);
            named = true;
            continue;
        }
        ULONG needed = 0;
        const NTSTATUS status =
            FApi.EnumerateKey(FCurrent.get(), index, kBasicKeyInfoClass, FKeyNameBuffer.data(),
                              static_cast<ULONG>(FKeyNameBuffer.size()), &needed);
        if (status == kStatusNoMoreEntries) return TKeyNameAnswer::knNoMore;
        if ((status == kStatusBufferOverflow || status == kStatusBufferTooSmall) &&
            needed <= kHeader + kMaxNameBytes) {
            FKeyNameBuffer.resize(std::max<size_t>(needed, FKeyNameBuffer.size() + 1));
            continue;  // same index, larger buffer
        }
        if (status < 0) break;
        TBasicKeyInfo header;
        std::copy_n(FKeyNameBuffer.data(), kHeader, reinterpret_cast<BYTE*>(&header));
        if (header.NameLength > FKeyNameBuffer.size() - kHeader) break;
        name.resize(header.NameLength / sizeof(wchar_t));
        std::copy_n(FKeyNameBuffer.data() + kHeader, name.size() * sizeof(wchar_t),
                    reinterpret_cast<BYTE*>(name.data()));
        named = true;
    }
    if (!named) {
        ++FChangeAnswers;  // a key we hold open that cannot be listed: it went away
        return TKeyNameAnswer::knFailed;
    }
    // A name past the counted end: the key grew since its information was read.
    if (FListInfoValid && index >= FListInfo.NumSubKeys) FListInfoValid = false;
    return TKeyNameAnswer::knName;
}

bool TRegistryCursor::NativeName(std::wstring& name) {
    if (!FCurrent || !FApi.QueryKey) return false;
    HKEY key = FCurrent.get();
    base::UniqueHkey own;  // a predefined root has no handle the query takes
    if (base::IsPredefinedKey(key)) {
        // An empty subkey gives a new handle to the key itself; nothing is made.
        if (FApi.CreateKeyEx(key, L"", 0, nullptr, 0, KEY_READ, nullptr, own.put(), nullptr) !=
            ERROR_SUCCESS)
            return false;
        key = own.get();
    }
    constexpr size_t kHeader = offsetof(TKeyNameInfo, Name);
    if (FKeyNameBuffer.size() < kHeader + kMaxKeyNameChars * sizeof(wchar_t))
        FKeyNameBuffer.resize(kHeader + kMaxKeyNameChars * sizeof(wchar_t));
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        ULONG needed = 0;
        const NTSTATUS status = FApi.QueryKey(key, kNameKeyInfoClass, FKeyNameBuffer.data(),
                                              static_cast<ULONG>(FKeyNameBuffer.size()), &needed);
        if (status == kStatusBufferOverflow || status == kStatusBufferTooSmall) {
            FKeyNameBuffer.resize(std::max<size_t>(needed, FKeyNameBuffer.size() * 2));
            continue;  // a longer name than the buffer holds
        }
        if (status < 0) return false;
        TKeyNameInfo header;
        std::copy_n(FKeyNameBuffer.data(), kHeader, reinterpret_cast<BYTE*>(&header));
        if (header.NameLength > FKeyNameBuffer.size() - kHeader) return false;
        name.resize(header.NameLength / sizeof(wchar_t));
        std::copy_n(FKeyNameBuffer.data() + kHeader, name.size() * sizeof(wchar_t),
                    reinterpret_cast<BYTE*>(name.data()));
        return true;
    }
    return false;
}

}  // namespace scan
