#include "scan/registry_io.h"

#include <algorithm>

namespace scan::registry_io {
namespace {

constexpr size_t kCountedHeader = offsetof(TPartialValueInfo, Data);

// One call: `path` (no longer than one call takes) below `base`.
base::UniqueHkey OpenOne(const TRegistryApi& api, HKEY base, std::wstring_view path, REGSAM access,
                         TOpenWay way, LSTATUS& rc, std::wstring& buffer) {
    HKEY key = nullptr;
    if (way == TOpenWay::owCounted) {
        UNICODE_STRING counted;
        counted.Length = counted.MaximumLength = static_cast<USHORT>(path.size() * sizeof(wchar_t));
        counted.Buffer = const_cast<wchar_t*>(path.data());
        OBJECT_ATTRIBUTES attributes{};
        attributes.Length = sizeof attributes;
        attributes.RootDirectory = base;
        attributes.ObjectName = &counted;
        attributes.Attributes = OBJ_CASE_INSENSITIVE;
        HANDLE opened = nullptr;
        const NTSTATUS status = api.NativeOpenKeyEx(&opened, access, &attributes, 0);
        rc = status < 0 ? ErrorOfStatus(status) : ERROR_SUCCESS;
        key = static_cast<HKEY>(opened);
    } else {
        // The API wants a terminated string; the path may be a view into a longer one.
        buffer.assign(path);
        rc = way == TOpenWay::owCreate
                 ? api.CreateKeyEx(base, buffer.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   access, nullptr, &key, nullptr)
                 : api.OpenKeyEx(base, buffer.c_str(), 0, access, &key);
    }
    if (rc != ERROR_SUCCESS) return {};
    return base::UniqueHkey(key);
}

// One call takes a path of at most 32,767 characters, and a tree 512 levels
// deep can hold longer ones: those are opened a stretch at a time, each
// stretch below the key the one before it opened.
base::UniqueHkey OpenStretches(const TRegistryApi& api, HKEY base, std::wstring_view path,
                               REGSAM access, TOpenWay way, LSTATUS& rc, std::wstring& buffer) {
    const REGSAM stretchAccess = way == TOpenWay::owCreate ? KEY_CREATE_SUB_KEY : KEY_READ;
    base::UniqueHkey step;
    for (;;) {
        const bool last = path.size() <= kMaxPathStretch;
        const size_t cut = last ? path.size() : path.find_last_of(L'\\', kMaxPathStretch);
        if (cut == std::wstring_view::npos || (cut == 0 && !last)) {
            rc = ERROR_INVALID_NAME;
            return {};
        }
        base::UniqueHkey opened =
            OpenOne(api, base, path.substr(0, cut), last ? access : stretchAccess, way, rc, buffer);
        if (!opened || last) return opened;
        step = std::move(opened);
        base = step.get();
        path.remove_prefix(cut + 1);
    }
}

// The type and bytes of a value whose name holds a NUL, by its counted name.
TValueBytes ReadCounted(const TRegistryApi& api, HKEY key, const std::wstring& name,
                        std::vector<BYTE>& buffer) {
    if (!api.QueryValueKey || name.size() > kMaxCountedNameChars) return {ERROR_INVALID_NAME, true};
    UNICODE_STRING counted;
    counted.Length = counted.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    counted.Buffer = const_cast<wchar_t*>(name.data());
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        ULONG needed = 0;
        const NTSTATUS status =
            api.QueryValueKey(key, &counted, kPartialValueInfoClass, buffer.data(),
                              static_cast<ULONG>(buffer.size()), &needed);
        if (status == kStatusBufferOverflow || status == kStatusBufferTooSmall) {
            buffer.resize(std::max<size_t>(needed, buffer.size()) + sizeof(wchar_t));
            continue;  // the same name, a larger buffer
        }
        if (status < 0) return {ErrorOfStatus(status)};  // gone or unreadable
        TPartialValueInfo header;
        std::copy_n(buffer.data(), kCountedHeader, reinterpret_cast<BYTE*>(&header));
        if (header.DataLength > buffer.size() - kCountedHeader) return {ERROR_CANTREAD, true};
        return {ERROR_SUCCESS, false, header.Type, buffer.data() + kCountedHeader,
                header.DataLength};
    }
    return {ERROR_MORE_DATA, true};  // it kept growing while it was read
}

}  // namespace

LSTATUS ErrorOfStatus(NTSTATUS status) {
    switch (status) {
    case kStatusNameNotFound:
    case kStatusKeyDeleted: return ERROR_FILE_NOT_FOUND;
    case kStatusAccessDenied: return ERROR_ACCESS_DENIED;
    case kStatusBufferOverflow:
    case kStatusBufferTooSmall: return ERROR_MORE_DATA;
    default: return ERROR_CANTREAD;
    }
}

base::UniqueHkey OpenPath(const TRegistryApi& api, HKEY base, std::wstring_view path, REGSAM access,
                          TOpenWay way, LSTATUS& rc, std::wstring& buffer) {
    if (way == TOpenWay::owCounted && api.NativeOpenKeyEx && !base::IsPredefinedKey(base))
        return OpenStretches(api, base, path, access, way, rc, buffer);
    const size_t nul = path.find(L'\0');
    if (nul == std::wstring_view::npos)
        return OpenStretches(api, base, path, access,
                             way == TOpenWay::owCreate ? way : TOpenWay::owNamed, rc, buffer);
    if (way != TOpenWay::owNamed) {  // no terminated name can say it
        rc = ERROR_INVALID_NAME;
        return {};
    }
    // From the name holding the first NUL on, the path goes by counted names,
    // below the key that the part before that name opens.
    const size_t cut = path.find_last_of(L'\\', nul);
    const bool whole = cut == std::wstring_view::npos;
    const base::UniqueHkey head = OpenStretches(
        api, base, whole ? std::wstring_view() : path.substr(0, cut), KEY_READ, way, rc, buffer);
    if (!head) return {};
    return OpenPath(api, head.get(), whole ? path : path.substr(cut + 1), access,
                    TOpenWay::owCounted, rc, buffer);
}

TValueBytes ReadValueBytes(const TRegistryApi& api, HKEY key, const std::wstring& name,
                           std::vector<BYTE>& buffer) {
    if (buffer.size() < kFirstReadBytes) buffer.resize(kFirstReadBytes);
    if (HoldsNul(name)) return ReadCounted(api, key, name, buffer);
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(buffer.size());
        const LSTATUS rc =
            api.QueryValueEx(key, name.c_str(), nullptr, &type, buffer.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            buffer.resize(size + sizeof(wchar_t));
            continue;  // the same name, a larger buffer
        }
        if (rc != ERROR_SUCCESS) return {rc == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : rc};
        return {ERROR_SUCCESS, false, type, buffer.data(), size};
    }
    return {ERROR_MORE_DATA, true};  // it kept growing while it was read
}

LSTATUS QueryKeyInfo(const TRegistryApi& api, HKEY key, TRegKeyInfo& info) {
    const LSTATUS rc = api.QueryInfoKey(
        key, nullptr, nullptr, nullptr, &info.NumSubKeys, &info.MaxSubKeyLen, nullptr,
        &info.NumValues, &info.MaxValueLen, &info.MaxDataLen, nullptr, &info.FileTime);
    if (rc != ERROR_SUCCESS) info = TRegKeyInfo{};
    return rc;
}

}  // namespace scan::registry_io
