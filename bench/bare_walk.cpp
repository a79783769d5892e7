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
    explicit TWalker(const scan::TRegistryApi& api) : FApi(api), FName(16384, L'\0') {}

    void Walk(HKEY key) {
        ++FCounts.Keys;
        DWORD subKeys = 0, values = 0, maxData = 0;
        if (FApi.QueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                              nullptr, &maxData, nullptr, nullptr) != ERROR_SUCCESS)
            return;
        if (FData.size() < maxData) FData.resize(maxData);
        for (DWORD index = 0; index < values; ++index) {
            DWORD nameLength = static_cast<DWORD>(FName.size());
            DWORD size = static_cast<DWORD>(FData.size());
            DWORD type = 0;
            if (FApi.EnumValue(key, index, FName.data(), &nameLength, nullptr, &type, FData.data(),
                               &size) != ERROR_SUCCESS)
                break;
            ++FCounts.Values;
            FCounts.Bytes += size;
        }
        std::vector<std::wstring> names;
        names.reserve(subKeys);
        for (DWORD index = 0; index < subKeys; ++index) {
            DWORD nameLength = static_cast<DWORD>(FName.size());
            if (FApi.EnumKeyEx(key, index, FName.data(), &nameLength, nullptr, nullptr, nullptr,
                               nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(FName.data(), nameLength);
        }
        for (const auto& name : names) {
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
