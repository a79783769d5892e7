#include "scan/reference_cache.h"

namespace scan {

UINT TReferenceCache::DriveType(const std::wstring& root) {
    const auto found = drives_.find(root);
    if (found != drives_.end()) return found->second;
    const UINT type = system_.DriveType(root);
    drives_.emplace(root, type);
    return type;
}

TPathAnswer TReferenceCache::EnterFolder(const std::wstring& folder) {
    if (entered_.count(folder) != 0) return TPathAnswer::paPresent;
    const TPathAnswer answer = system_.EnterFolder(folder);
    if (answer == TPathAnswer::paPresent) {
        if (entered_.size() >= kMaxFolders) entered_.clear();
        entered_.insert(folder);
    }
    return answer;
}

}  // namespace scan
