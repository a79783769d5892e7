// The cursor's calls beyond the walk: opening with a chosen access, creating
// keys, and whole reads and exact writes of one value (registry_cursor.h).
#include <vector>

#include "scan/counted_value.h"
#include "scan/registry_cursor.h"

namespace scan {
namespace {

constexpr size_t kFirstReadBytes = 4096;
constexpr size_t kMaxPathStretch = 16384;  // well inside what one call takes
constexpr int kReadAttempts = 8;           // a value that keeps growing while we read it

}  // namespace

LSTATUS TRegistryCursor::OpenKeyFor(std::wstring_view path, REGSAM access) {
    return OpenOrCreate(path, access, false);
}

LSTATUS TRegistryCursor::CreateKey(std::wstring_view path, REGSAM access) {
    return OpenOrCreate(path, access, true);
}

LSTATUS TRegistryCursor::OpenOrCreate(std::wstring_view path, REGSAM access, bool create) {
    const bool absolute = !path.empty() && path.front() == L'\\';
    const std::wstring_view rest = absolute ? path.substr(1) : path;
    const bool relative = !absolute && FCurrent;
    LSTATUS rc = ERROR_SUCCESS;
    base::UniqueHkey key =
        OpenOrCreateBelow(relative ? FCurrent.get() : FRoot, rest, access, create, rc);
    if (!key) return rc;
    std::wstring newPath;
    if (relative) newPath.append(FPath).append(1, L'\\');
    newPath.append(rest);
    if (!relative) FParents.clear();
    MakeCurrent(std::move(key), std::move(newPath));
    return ERROR_SUCCESS;
}

base::UniqueHkey TRegistryCursor::OpenOrCreateBelow(HKEY base, std::wstring_view subkey,
                                                    REGSAM access, bool create, LSTATUS& rc) const {
    if (subkey.size() > kMaxPathStretch) {
        // Longer than one call takes: its first stretch, then the rest below it.
        const size_t cut = subkey.find_last_of(L'\\', kMaxPathStretch);
        if (cut == std::wstring_view::npos || cut == 0) {
            rc = ERROR_INVALID_NAME;
            return {};
        }
        const base::UniqueHkey stretch = OpenOrCreateBelow(
            base, subkey.substr(0, cut), create ? KEY_CREATE_SUB_KEY : KEY_READ, create, rc);
        if (!stretch) return {};
        return OpenOrCreateBelow(stretch.get(), subkey.substr(cut + 1), access, create, rc);
    }
    const std::wstring terminated(subkey);
    HKEY key = nullptr;
    rc = create ? FApi.CreateKeyEx(base, terminated.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   access, nullptr, &key, nullptr)
                : FApi.OpenKeyEx(base, terminated.c_str(), 0, access, &key);
    if (rc != ERROR_SUCCESS) return {};
    return base::UniqueHkey(key);
}

LSTATUS TRegistryCursor::ReadValue(const std::wstring& name, TRawValue& value) const {
    if (!FCurrent) return ERROR_INVALID_HANDLE;
    std::vector<BYTE> data(kFirstReadBytes);
    if (native::HoldsNul(name)) {
        if (!FApi.QueryValueKey || name.size() > native::kMaxCountedNameChars)
            return ERROR_INVALID_NAME;
        const native::TCountedRead read = native::QueryCounted(FApi, FCurrent.get(), name, data);
        if (read.Status < 0) return native::ErrorOfStatus(read.Status);
        value.Type = read.Type;
        value.Data.assign(data.begin() + native::kCountedHeader,
                          data.begin() + native::kCountedHeader + read.Size);
        return ERROR_SUCCESS;
    }
    LSTATUS rc = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < kReadAttempts && rc == ERROR_MORE_DATA; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(data.size());
        rc = FApi.QueryValueEx(FCurrent.get(), name.c_str(), nullptr, &type, data.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            data.resize(size);
        } else if (rc == ERROR_SUCCESS) {
            data.resize(size);
            value.Type = type;
            value.Data = std::move(data);
        }
    }
    return rc == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : rc;
}

LSTATUS TRegistryCursor::WriteValue(const std::wstring& name, const TRawValue& value) {
    if (!FCurrent) return ERROR_INVALID_HANDLE;
    if (native::HoldsNul(name)) return ERROR_INVALID_NAME;
    if (value.Data.size() > MAXDWORD - sizeof(wchar_t)) return ERROR_INVALID_PARAMETER;
    // The system's call stores one character more than it is given for a
    // string whose last given character is not NUL when a NUL follows it in
    // memory. Two bytes that are not NUL follow the data here, so exactly
    // the given bytes are stored.
    std::vector<BYTE> buffer;
    buffer.reserve(value.Data.size() + sizeof(wchar_t));
    buffer.assign(value.Data.begin(), value.Data.end());
    buffer.insert(buffer.end(), sizeof(wchar_t), BYTE{0xFF});
    FListInfoValid = false;
    return FApi.SetValueEx(FCurrent.get(), name.c_str(), 0, value.Type, buffer.data(),
                           static_cast<DWORD>(value.Data.size()));
}

}  // namespace scan
