/*
 * Asks the wrapped services only for what is not yet remembered.
 */
#include "scan/reference_cache.h"

namespace scan {

UINT TReferenceCache::DriveType(const std::wstring& root) {
    const auto found = FDrives.find(root);
    if (found != FDrives.end()) return found->second;
    const UINT type = FSystem.DriveType(root);
    FDrives.emplace(root, type);
    return type;
}

TPathAnswer TReferenceCache::EnterFolder(const std::wstring& folder) {
    if (FEntered.count(folder) != 0) return TPathAnswer::paPresent;
    const TPathAnswer answer = FSystem.EnterFolder(folder);
    if (answer == TPathAnswer::paPresent) {
        // Emptied before the insert, so the set never exceeds kMaxFolders; a folder dropped here
        // is simply asked for again.
        if (FEntered.size() >= kMaxFolders) FEntered.clear();
        FEntered.insert(folder);
    }
    return answer;
}

}  // namespace scan
