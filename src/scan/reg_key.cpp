#include "scan/reg_key.h"

#include <string_view>
#include <utility>
#include <vector>

#include "base/registry_names.h"

namespace scan {

LSTATUS TRegKey::Open(const TRegistryKey& where, REGSAM access) {
    return OpenAs(where, access, registry_io::TOpenWay::owNamed);
}

LSTATUS TRegKey::Create(const TRegistryKey& where, REGSAM access) {
    return OpenAs(where, access, registry_io::TOpenWay::owCreate);
}

LSTATUS TRegKey::OpenAs(const TRegistryKey& where, REGSAM access, registry_io::TOpenWay way) {
    const std::wstring_view path = base::StripLeadingBackslash(where.Path);
    LSTATUS rc = ERROR_SUCCESS;
    std::wstring buffer;
    base::UniqueHkey key = registry_io::OpenPath(FApi, where.Root, path, access, way, rc, buffer);
    if (!key) return rc;
    FHandle = std::move(key);
    FWhere = TRegistryKey(where.Root, L"\\" + std::wstring(path));
    return ERROR_SUCCESS;
}

void TRegKey::Close() noexcept {
    FHandle.reset();
    FWhere = TRegistryKey();
}

LSTATUS TRegKey::ReadValue(const std::wstring& name, TRawValue& value) const {
    if (!FHandle) return ERROR_INVALID_HANDLE;
    std::vector<BYTE> buffer;
    const registry_io::TValueBytes read =
        registry_io::ReadValueBytes(FApi, FHandle.get(), name, buffer);
    if (read.Error != ERROR_SUCCESS) return read.Error;
    value.Type = read.Type;
    if (read.Data == buffer.data()) {  // the buffer is the value: kept, not copied
        buffer.resize(read.Size);
        value.Data = std::move(buffer);
    } else {
        value.Data.assign(read.Data, read.Data + read.Size);
    }
    return ERROR_SUCCESS;
}

LSTATUS TRegKey::WriteValue(const std::wstring& name, const TRawValue& value) {
    if (!FHandle) return ERROR_INVALID_HANDLE;
    if (registry_io::HoldsNul(name)) return ERROR_INVALID_NAME;
    if (value.Data.size() > MAXDWORD - sizeof(wchar_t)) return ERROR_INVALID_PARAMETER;
    // The system's call stores one character more than it is given for a
    // string whose last given character is not NUL when a NUL follows it in
    // memory. Two bytes that are not NUL follow the data here, so exactly
    // the given bytes are stored.
    std::vector<BYTE> buffer;
    buffer.reserve(value.Data.size() + sizeof(wchar_t));
    buffer.assign(value.Data.begin(), value.Data.end());
    buffer.insert(buffer.end(), sizeof(wchar_t), BYTE{0xFF});
    return FApi.SetValueEx(FHandle.get(), name.c_str(), 0, value.Type, buffer.data(),
                           static_cast<DWORD>(value.Data.size()));
}

LSTATUS TRegKey::DeleteValue(const std::wstring& name) {
    if (!FHandle) return ERROR_INVALID_HANDLE;
    if (registry_io::HoldsNul(name)) return ERROR_INVALID_NAME;
    return FApi.DeleteValue(FHandle.get(), name.c_str());
}

}  // namespace scan
