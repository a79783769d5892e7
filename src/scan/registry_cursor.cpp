#include "scan/registry_cursor.h"

#include <algorithm>

#include "win32/app_error.h"

namespace scan {
namespace {

constexpr DWORD kMaxKeyNameChars = 256;      // 255 and the NUL
constexpr DWORD kMaxValueNameChars = 16384;  // 16,383 and the NUL
constexpr size_t kDataBufferBytes = 4096;
constexpr size_t kDataBufferKeepBytes = 1 << 20;  // shrink back after a huge value
constexpr size_t kMaxPathStretch = 16384;  // well inside what one open takes
constexpr size_t kListDataKeepChars = 1 << 19;  // per listing; the rest is read on demand
constexpr int kReadAttempts = 8;  // a value that keeps growing while we read it

}  // namespace

TRegDataType DataTypeOf(DWORD type) {
    switch (type) {
        case REG_SZ: return TRegDataType::rdString;
        case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
        case REG_DWORD: return TRegDataType::rdInteger;
        case REG_BINARY: return TRegDataType::rdBinary;
        default: return TRegDataType::rdUnknown;
    }
}

void TRegistryCursor::SetRootKey(HKEY root) {
    if (root == root_) return;
    CloseKey();
    root_ = root;
}

void TRegistryCursor::CloseKey() noexcept {
    current_.reset();
    path_.clear();
}

bool TRegistryCursor::OpenKey(std::wstring_view path) {
    const bool absolute = !path.empty() && path.front() == L'\\';
    const std::wstring_view rest = absolute ? path.substr(1) : path;
    if (!absolute && current_) {
        std::wstring newPath;
        newPath.reserve(path_.size() + 1 + rest.size());
        newPath.append(path_).append(1, L'\\').append(rest);
        return OpenFrom(current_.get(), rest, std::move(newPath));
    }
    return OpenFrom(root_, rest, std::wstring(rest));
}

bool TRegistryCursor::ReopenKey(const std::wstring& keptPath) {
    const std::wstring_view rest =
        !keptPath.empty() && keptPath.front() == L'\\' ? std::wstring_view(keptPath).substr(1)
                                                       : std::wstring_view(keptPath);
    return OpenFrom(root_, rest, keptPath);
}

bool TRegistryCursor::OpenFrom(HKEY base, std::wstring_view subkey, std::wstring newPath) {
    // One call takes a path of at most 32,767 characters, and a tree 512
    // levels deep can hold longer ones: those are opened a stretch at a time,
    // each stretch below the key the one before it opened.
    win32::UniqueHkey step;
    while (subkey.size() > kMaxPathStretch) {
        const size_t cut = subkey.find_last_of(L'\\', kMaxPathStretch);
        if (cut == std::wstring_view::npos || cut == 0) return false;
        subkeyBuffer_.assign(subkey.substr(0, cut));
        HKEY next = nullptr;
        if (api_.OpenKeyEx(base, subkeyBuffer_.c_str(), 0, KEY_READ, &next) != ERROR_SUCCESS)
            return false;
        step.reset(next);
        base = next;
        subkey.remove_prefix(cut + 1);
    }
    // The API wants a terminated string; subkey may be a view into a longer one.
    subkeyBuffer_.assign(subkey);
    HKEY key = nullptr;
    if (api_.OpenKeyEx(base, subkeyBuffer_.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    current_.reset(key);
    path_ = std::move(newPath);
    return true;
}

void TRegistryCursor::GetKeyNames(std::vector<std::wstring>& names) {
    names.clear();
    if (!current_) return;
    if (keyNameBuffer_.size() < kMaxKeyNameChars) keyNameBuffer_.resize(kMaxKeyNameChars);
    for (DWORD index = 0;;) {
        DWORD length = static_cast<DWORD>(keyNameBuffer_.size());
        const LSTATUS rc = api_.EnumKeyEx(current_.get(), index, keyNameBuffer_.data(), &length,
                                           nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA && keyNameBuffer_.size() < kMaxValueNameChars) {
            keyNameBuffer_.resize(keyNameBuffer_.size() * 2);
            continue;  // same index, larger buffer
        }
        if (rc != ERROR_SUCCESS) break;  // the end, or the key went away
        names.emplace_back(keyNameBuffer_.data(), length);
        ++index;
    }
}

void TRegistryCursor::GetValueNames(std::vector<TValueEntry>& values) {
    values.clear();
    if (!current_) return;
    if (valueNameBuffer_.size() < kMaxValueNameChars) valueNameBuffer_.resize(kMaxValueNameChars);
    if (listBuffer_.size() > kDataBufferKeepBytes || listBuffer_.empty())
        listBuffer_.assign(kDataBufferBytes, 0);
    size_t keptChars = 0;
    int attempts = 0;
    for (DWORD index = 0;;) {
        DWORD length = static_cast<DWORD>(valueNameBuffer_.size());
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(listBuffer_.size());
        const LSTATUS rc = api_.EnumValue(current_.get(), index, valueNameBuffer_.data(), &length,
                                           nullptr, &type, listBuffer_.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            if (size > listBuffer_.size() && ++attempts < kReadAttempts) {
                listBuffer_.resize(size);  // the data did not fit: same index, larger buffer
                continue;
            }
            attempts = 0;  // a name longer than any legal one: pass it over
            ++index;
            continue;
        }
        if (rc != ERROR_SUCCESS) break;  // the end, or the key went away
        attempts = 0;
        TValueEntry entry{std::wstring(valueNameBuffer_.data(), length), DataTypeOf(type)};
        if ((type == REG_SZ || type == REG_EXPAND_SZ) && keptChars < kListDataKeepChars) {
            const auto* text = reinterpret_cast<const wchar_t*>(listBuffer_.data());
            const size_t count = size / sizeof(wchar_t);
            entry.Data.assign(text, std::find(text, text + count, L'\0') - text);
            entry.HasData = true;
            keptChars += entry.Data.size();
        }
        values.push_back(std::move(entry));
        ++index;
    }
}

std::wstring_view TRegistryCursor::ReadString(const std::wstring& name) {
    if (!current_) return {};
    if (dataBuffer_.size() > kDataBufferKeepBytes || dataBuffer_.empty())
        dataBuffer_.assign(kDataBufferBytes, 0);
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(dataBuffer_.size());
        const LSTATUS rc =
            api_.QueryValueEx(current_.get(), name.c_str(), nullptr, &type, dataBuffer_.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            dataBuffer_.resize(size + sizeof(wchar_t));
            continue;
        }
        if (rc != ERROR_SUCCESS || size == 0) return {};  // gone, unreadable or empty
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            throw win32::EAppError(L"Invalid data type for '" + name + L"'");
        // An odd last byte is half a character: it is not part of the text.
        const auto* text = reinterpret_cast<const wchar_t*>(dataBuffer_.data());
        const size_t count = size / sizeof(wchar_t);
        return std::wstring_view(text, std::find(text, text + count, L'\0') - text);
    }
    throw win32::EAppError(L"Failed to get data for '" + name + L"'");
}

bool TRegistryCursor::ReadRaw(const std::wstring& name, TRawValue& value) const {
    if (!current_) return false;
    std::vector<BYTE> data(kDataBufferBytes);
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(data.size());
        const LSTATUS rc = api_.QueryValueEx(current_.get(), name.c_str(), nullptr, &type,
                                              data.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            data.resize(size);
            continue;
        }
        if (rc != ERROR_SUCCESS) return false;
        data.resize(size);
        value.Type = type;
        value.Data = std::move(data);
        return true;
    }
    return false;
}

TRegKeyInfo TRegistryCursor::GetKeyInfo() const {
    TRegKeyInfo info;
    if (!current_ ||
        api_.QueryInfoKey(current_.get(), nullptr, nullptr, nullptr, &info.NumSubKeys,
                           &info.MaxSubKeyLen, nullptr, &info.NumValues, &info.MaxValueLen,
                           &info.MaxDataLen, nullptr, &info.FileTime) != ERROR_SUCCESS)
        return {};
    return info;
}

bool TRegistryCursor::HasSubKeys() const {
    DWORD subKeys = 0;
    return current_ &&
           api_.QueryInfoKey(current_.get(), nullptr, nullptr, nullptr, &subKeys, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr) == ERROR_SUCCESS &&
           subKeys > 0;
}

bool TRegistryCursor::DeleteValue(const std::wstring& name) {
    return current_ && api_.DeleteValue(current_.get(), name.c_str()) == ERROR_SUCCESS;
}

}  // namespace scan
