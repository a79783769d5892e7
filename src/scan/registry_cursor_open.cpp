// The registry cursor's opens by path and by counted name, and its question
// for one subkey's name. A key name may hold a NUL: from the name that holds
// one, a path is opened through the native call, which takes counted names.
#include <algorithm>
#include <cstddef>

#include "scan/registry_cursor.h"
#include "scan/registry_cursor_limits.h"

namespace scan {
namespace {

using namespace cursor_limits;

constexpr DWORD kMaxKeyNameChars = 256;    // 255 and the NUL
constexpr size_t kMaxPathStretch = 16384;  // well inside what one open takes

// The Win32 answer for a failed native open, as far as the walk tells them apart.
LSTATUS OpenError(NTSTATUS status) {
    switch (status) {
    case kStatusAccessDenied: return ERROR_ACCESS_DENIED;
    case kStatusNameNotFound: return ERROR_FILE_NOT_FOUND;
    case kStatusKeyDeleted: return ERROR_KEY_DELETED;
    default: return ERROR_INVALID_HANDLE;
    }
}

// A predefined root (HKEY_CURRENT_USER and its kin) is no handle the native
// calls take; the walk stands on one at the start of HKEY_CURRENT_USER and
// HKEY_USERS, whose names it reaches through the Win32 calls.
bool IsPredefined(HKEY key) {
    return (reinterpret_cast<ULONG_PTR>(key) & ~ULONG_PTR{0xFF}) ==
           reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT);
}

}  // namespace

base::UniqueHkey TRegistryCursor::OpenBelow(HKEY base, std::wstring_view subkey, LSTATUS& rc,
                                            REGSAM access) {
    const size_t nul = subkey.find(L'\0');
    if (nul != std::wstring_view::npos) {
        // From the name holding the first NUL on, the path goes by counted
        // names, below the key that the part before that name opens.
        const size_t cut = subkey.find_last_of(L'\\', nul);
        const bool whole = cut == std::wstring_view::npos;
        base::UniqueHkey head =
            OpenBelow(base, whole ? std::wstring_view() : subkey.substr(0, cut), rc, KEY_READ);
        if (!head) return {};
        return OpenCounted(head.get(), whole ? subkey : subkey.substr(cut + 1), rc, access);
    }
    // One call takes a path of at most 32,767 characters, and a tree 512
    // levels deep can hold longer ones: those are opened a stretch at a time,
    // each stretch below the key the one before it opened.
    base::UniqueHkey step;
    while (subkey.size() > kMaxPathStretch) {
        const size_t cut = subkey.find_last_of(L'\\', kMaxPathStretch);
        if (cut == std::wstring_view::npos || cut == 0) {
            rc = ERROR_INVALID_NAME;
            return {};
        }
        FSubkeyBuffer.assign(subkey.substr(0, cut));
        HKEY next = nullptr;
        rc = FApi.OpenKeyEx(base, FSubkeyBuffer.c_str(), 0, KEY_READ, &next);
        if (rc != ERROR_SUCCESS) return {};
        step.reset(next);
        base = next;
        subkey.remove_prefix(cut + 1);
    }
    // The API wants a terminated string; subkey may be a view into a longer one.
    FSubkeyBuffer.assign(subkey);
    HKEY key = nullptr;
    rc = FApi.OpenKeyEx(base, FSubkeyBuffer.c_str(), 0, access, &key);
    if (rc != ERROR_SUCCESS) return {};
    return base::UniqueHkey(key);
}

base::UniqueHkey TRegistryCursor::OpenCounted(HKEY base, std::wstring_view subkey, LSTATUS& rc,
                                              REGSAM access) {
    if (!FApi.NativeOpenKeyEx || IsPredefined(base)) {
        // Without the native call only a path free of NULs can be opened.
        if (subkey.find(L'\0') != std::wstring_view::npos) {
            rc = ERROR_INVALID_NAME;
            return {};
        }
        return OpenBelow(base, subkey, rc, access);
    }
    base::UniqueHkey step;  // a stretch of a long path, as in OpenBelow
    for (;;) {
        const bool last = subkey.size() <= kMaxPathStretch;
        const size_t cut = last ? subkey.size() : subkey.find_last_of(L'\\', kMaxPathStretch);
        if (cut == std::wstring_view::npos || (!last && cut == 0)) {
            rc = ERROR_INVALID_NAME;
            return {};
        }
        UNICODE_STRING counted;
        counted.Length = counted.MaximumLength = static_cast<USHORT>(cut * sizeof(wchar_t));
        counted.Buffer = const_cast<wchar_t*>(subkey.data());
        OBJECT_ATTRIBUTES attributes{};
        attributes.Length = sizeof attributes;
        attributes.RootDirectory = base;
        attributes.ObjectName = &counted;
        attributes.Attributes = OBJ_CASE_INSENSITIVE;
        HANDLE opened = nullptr;
        const NTSTATUS status =
            FApi.NativeOpenKeyEx(&opened, last ? access : KEY_READ, &attributes, 0);
        if (status < 0) {
            rc = OpenError(status);
            return {};
        }
        if (last) {
            rc = ERROR_SUCCESS;
            return base::UniqueHkey(static_cast<HKEY>(opened));
        }
        step.reset(static_cast<HKEY>(opened));
        base = step.get();
        subkey.remove_prefix(cut + 1);
    }
}

TRegistryCursor::TKeyNameAnswer TRegistryCursor::KeyNameAt(DWORD index, std::wstring& name) {
    if (!FCurrent) return TKeyNameAnswer::knFailed;
    constexpr size_t kHeader = offsetof(TBasicKeyInfo, Name);
    if (FKeyNameBuffer.size() < kHeader + kMaxKeyNameChars * sizeof(wchar_t))
        FKeyNameBuffer.resize(kHeader + kMaxKeyNameChars * sizeof(wchar_t));
    bool named = false;
    for (int attempt = 0; attempt < kReadAttempts && !named; ++attempt) {
        if (!FApi.EnumerateKey || IsPredefined(FCurrent.get())) {  // the Win32 call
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
    if (IsPredefined(key)) {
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
