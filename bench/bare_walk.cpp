#include "bare_walk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "scan/roots.h"
#include "base/unique_handle.h"

namespace bench {
namespace {

class TWalker {
public:
    explicit TWalker(const scan::TRegistryApi& api) : api_(api), name_(16384, L'\0') {}

    void Walk(HKEY key) {
        ++counts_.Keys;
        DWORD subKeys = 0, values = 0, maxData = 0;
        if (api_.QueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                              nullptr, &maxData, nullptr, nullptr) != ERROR_SUCCESS)
            return;
        if (data_.size() < maxData) data_.resize(maxData);
        for (DWORD index = 0; index < values; ++index) {
            DWORD nameLength = static_cast<DWORD>(name_.size());
            DWORD size = static_cast<DWORD>(data_.size());
            DWORD type = 0;
            if (api_.EnumValue(key, index, name_.data(), &nameLength, nullptr, &type, data_.data(),
                               &size) != ERROR_SUCCESS)
                break;
            ++counts_.Values;
            counts_.Bytes += size;
        }
        std::vector<std::wstring> names;
        names.reserve(subKeys);
        for (DWORD index = 0; index < subKeys; ++index) {
            DWORD nameLength = static_cast<DWORD>(name_.size());
            if (api_.EnumKeyEx(key, index, name_.data(), &nameLength, nullptr, nullptr, nullptr,
                               nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name_.data(), nameLength);
        }
        for (const auto& name : names) {
            base::UniqueHkey child;
            if (api_.OpenKeyEx(key, name.c_str(), 0, KEY_READ, child.put()) == ERROR_SUCCESS)
                Walk(child.get());
        }
    }

    const TWalkCounts& Counts() const { return counts_; }

private:
    const scan::TRegistryApi& api_;
    TWalkCounts counts_;
    std::wstring name_;
    std::vector<BYTE> data_ = std::vector<BYTE>(4096);
};

}  // namespace

TWalkCounts BareWalk(const scan::TRegistryApi& api) {
    TWalker walker(api);
    for (const auto& root : scan::Roots()) {
        base::UniqueHkey start;
        const std::wstring sub(root.StartPath.substr(1));
        if (api.OpenKeyEx(root.Handle, sub.c_str(), 0, KEY_READ, start.put()) == ERROR_SUCCESS)
            walker.Walk(start.get());
    }
    return walker.Counts();
}

}  // namespace bench
