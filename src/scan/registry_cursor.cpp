#include "scan/registry_cursor.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "base/app_error.h"
#include "base/registry_names.h"

namespace scan {
namespace {

using registry_io::kReadAttempts;

constexpr DWORD kMaxValueNameChars = 16384;  // 16,383 and the NUL
constexpr size_t kDataBufferBytes = 4096;
constexpr size_t kDataBufferKeepBytes = 1 << 20;  // shrink back after a huge value
constexpr size_t kListDataKeepChars = 1 << 19;    // per listing; the rest is read on demand

// A key that changes while it is listed can hand one entry out at two
// indexes; each name is kept once, at its first place.
template <typename T, typename NameOf>
void DropRepeats(std::vector<T>& items, NameOf nameOf, std::vector<size_t>& order) {
    if (items.size() < 2) return;
    order.resize(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = nameOf(items[a]).compare(nameOf(items[b]));
        return c < 0 || (c == 0 && a < b);
    });
    std::vector<size_t> repeats;  // stays empty, and unallocated, but for a changing key
    for (size_t i = 1; i < order.size(); ++i)
        if (nameOf(items[order[i]]) == nameOf(items[order[i - 1]])) repeats.push_back(order[i]);
    if (repeats.empty()) return;
    std::sort(repeats.begin(), repeats.end());
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (next < repeats.size() && repeats[next] == i) {
            ++next;
            continue;
        }
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
}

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
    if (root == FRoot) return;
    CloseKey();
    FRoot = root;
}

void TRegistryCursor::CloseKey() noexcept {
    FCurrent.reset();
    FPath.clear();
    FParents.clear();
    FListInfoValid = false;
}

void TRegistryCursor::MakeCurrent(base::UniqueHkey key, std::wstring path) {
    FCurrent = std::move(key);
    FPath = std::move(path);
    FListInfoValid = false;
}

bool TRegistryCursor::OpenKey(std::wstring_view path) {
    const bool absolute = base::HasLeadingBackslash(path);
    const std::wstring_view rest = base::StripLeadingBackslash(path);
    if (!absolute && FCurrent) {
        std::wstring newPath;
        newPath.reserve(FPath.size() + 1 + rest.size());
        newPath.append(FPath).append(1, L'\\').append(rest);
        return OpenFrom(FCurrent.get(), rest, std::move(newPath));
    }
    if (!OpenFrom(FRoot, rest, std::wstring(rest))) return false;
    FParents.clear();
    return true;
}

bool TRegistryCursor::OpenSubKey(std::wstring_view name) {
    if (!FCurrent) return false;
    LSTATUS rc = ERROR_SUCCESS;
    base::UniqueHkey key = OpenCounted(FCurrent.get(), name, rc);
    if (!key) {
        // A key may refuse full access; any other failure for a name just
        // listed (not there, or its parent deleted) means the key changed.
        if (rc != ERROR_ACCESS_DENIED) ++FChangeAnswers;
        return false;
    }
    FParents.push_back(TKeptParent{std::move(FCurrent), FPath.size(), ChangesSeen()});
    FPath.append(1, L'\\').append(name);
    FCurrent = std::move(key);
    FListInfoValid = false;
    return true;
}

TRegistryCursor::TStepDown TRegistryCursor::StepDown(std::wstring_view name) {
    const size_t changes = ChangesSeen();
    if (OpenSubKey(name)) return TStepDown::stOpened;
    if (ChangesSeen() == changes) return TStepDown::stNotOpened;  // refused
    // Not refused but not there: once more through a handle taken now.
    if (!ReopenCurrentKey()) return TStepDown::stCurrentGone;
    return OpenSubKey(name) ? TStepDown::stOpened : TStepDown::stNotOpened;
}

bool TRegistryCursor::ReturnToParent() {
    if (FParents.empty()) return false;
    const bool changed = FParents.back().ChangesAtStep != ChangesSeen();
    FCurrent = std::move(FParents.back().Key);
    FPath.resize(FParents.back().PathLength);
    FParents.pop_back();
    FListInfoValid = false;
    return !changed || ReopenCurrentKey();
}

bool TRegistryCursor::ReopenCurrentKey() {
    if (!FCurrent) return false;
    const std::wstring_view rest = base::StripLeadingBackslash(FPath);
    LSTATUS rc = ERROR_SUCCESS;
    base::UniqueHkey key = OpenBelow(FRoot, rest, rc);
    if (!key) return false;
    FCurrent = std::move(key);
    FListInfoValid = false;
    return true;
}

bool TRegistryCursor::OpenFrom(HKEY base, std::wstring_view subkey, std::wstring newPath) {
    LSTATUS rc = ERROR_SUCCESS;
    base::UniqueHkey key = OpenBelow(base, subkey, rc);
    if (!key) return false;
    MakeCurrent(std::move(key), std::move(newPath));
    return true;
}

const TRegKeyInfo* TRegistryCursor::ListingInfo() {
    if (FListInfoValid) return &FListInfo;
    if (registry_io::QueryKeyInfo(FApi, FCurrent.get(), FListInfo) != ERROR_SUCCESS) {
        ++FChangeAnswers;  // a key we hold open: it went away
        return nullptr;
    }
    FListInfoValid = true;
    return &FListInfo;
}

DWORD TRegistryCursor::GetKeyNames(std::vector<std::wstring>& names) {
    names.clear();
    if (!FCurrent) return 0;
    const TRegKeyInfo* info = ListingInfo();
    if (!info) return 0;
    names.reserve(info->NumSubKeys);
    // Only as many as the count: a key that grows meanwhile cannot keep the
    // listing going, and one that shrinks ends it early.
    DWORD index = 0;
    for (; index < info->NumSubKeys; ++index) {
        names.emplace_back();
        const TKeyNameAnswer answer = KeyNameAt(index, names.back());
        if (answer == TKeyNameAnswer::knName) continue;
        names.pop_back();
        if (answer == TKeyNameAnswer::knNoMore) ++FChangeAnswers;  // fewer than counted
        break;
    }
    DropRepeats(
        names, [](const std::wstring& name) -> const std::wstring& { return name; }, FOrder);
    return index;
}

void TRegistryCursor::GetValueNames(std::vector<TValueEntry>& values) {
    values.clear();
    if (!FCurrent) return;
    const TRegKeyInfo* info = ListingInfo();
    if (!info) return;
    if (FValueNameBuffer.size() < kMaxValueNameChars) FValueNameBuffer.resize(kMaxValueNameChars);
    if (FListBuffer.size() > kDataBufferKeepBytes || FListBuffer.empty())
        FListBuffer.assign(kDataBufferBytes, 0);
    // Room for the largest value the key holds, so each entry takes one call.
    if (FListBuffer.size() < info->MaxDataLen && info->MaxDataLen <= kDataBufferKeepBytes)
        FListBuffer.resize(info->MaxDataLen);
    values.reserve(info->NumValues);
    size_t keptChars = 0;
    int attempts = 0;
    for (DWORD index = 0; index < info->NumValues;) {
        DWORD length = static_cast<DWORD>(FValueNameBuffer.size());
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(FListBuffer.size());
        const LSTATUS rc = FApi.EnumValue(FCurrent.get(), index, FValueNameBuffer.data(), &length,
                                          nullptr, &type, FListBuffer.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            if (size > FListBuffer.size() && ++attempts < kReadAttempts) {
                FListBuffer.resize(size);  // the data did not fit: same index, larger buffer
                continue;
            }
            attempts = 0;  // a name longer than any legal one: pass it over
            ++index;
            continue;
        }
        if (rc != ERROR_SUCCESS) {  // fewer than counted, or the key went away
            ++FChangeAnswers;
            break;
        }
        attempts = 0;
        TValueEntry entry{std::wstring(FValueNameBuffer.data(), length), DataTypeOf(type)};
        if ((type == REG_SZ || type == REG_EXPAND_SZ) && keptChars < kListDataKeepChars) {
            const auto* text = reinterpret_cast<const wchar_t*>(FListBuffer.data());
            const size_t count = size / sizeof(wchar_t);
            entry.Data.assign(text, std::find(text, text + count, L'\0') - text);
            entry.HasData = true;
            keptChars += entry.Data.size();
        }
        values.push_back(std::move(entry));
        ++index;
    }
    DropRepeats(
        values, [](const TValueEntry& value) -> const std::wstring& { return value.Name; }, FOrder);
}

std::wstring_view TRegistryCursor::ReadString(const std::wstring& name) {
    if (!FCurrent) return {};
    if (FDataBuffer.size() > kDataBufferKeepBytes || FDataBuffer.empty())
        FDataBuffer.assign(kDataBufferBytes, 0);
    const registry_io::TValueBytes read =
        registry_io::ReadValueBytes(FApi, FCurrent.get(), name, FDataBuffer);
    if (read.ReadFailed)
        throw base::EAppError(base::TMessage(base::TMessageId::miScanReadFailed, {name}));
    if (read.Error != ERROR_SUCCESS) return {};  // gone or unreadable
    if (read.Size == 0) return {};               // empty, of whatever type
    if (read.Type != REG_SZ && read.Type != REG_EXPAND_SZ)
        throw base::EAppError(base::TMessage(base::TMessageId::miScanInvalidType, {name}));
    // An odd last byte is half a character: it is not part of the text.
    const auto* text = reinterpret_cast<const wchar_t*>(read.Data);
    const size_t count = read.Size / sizeof(wchar_t);
    return std::wstring_view(text, std::find(text, text + count, L'\0') - text);
}

TRegKeyInfo TRegistryCursor::GetKeyInfo() const {
    TRegKeyInfo info;
    if (FCurrent) registry_io::QueryKeyInfo(FApi, FCurrent.get(), info);
    return info;
}

TRegKeyInfo TRegistryCursor::ListedKeyInfo() {
    const TRegKeyInfo* info = FCurrent ? ListingInfo() : nullptr;
    return info ? *info : TRegKeyInfo{};
}

bool TRegistryCursor::HasSubKeys() const { return GetKeyInfo().NumSubKeys > 0; }

}  // namespace scan
