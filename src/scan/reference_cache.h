// Answers of the reference check's services, remembered for one scan.
//
// A registry names the same few drives and folders thousands of times, and
// asking the system is by far the dearest part of a check. Drive types and
// folders that were entered are remembered; a missing folder is asked again
// each time (a cheap answer, and a folder may appear while the scan runs),
// and file attributes are never remembered. An answer is remembered under the
// text it was asked for, as the system's services gave it (a folder below
// System32 that exists only in the other system folder is present).
#pragma once

#include <map>
#include <string>
#include <unordered_set>

#include "scan/reference_check.h"

namespace scan {

class TReferenceCache final : public IReferenceServices {
public:
    explicit TReferenceCache(IReferenceServices& system) : FSystem(system) {}

    UINT DriveType(const std::wstring& root) override;
    TPathAnswer EnterFolder(const std::wstring& folder) override;
    TPathAnswer ReadAttributes(const std::wstring& path) override {
        return FSystem.ReadAttributes(path);
    }

private:
    static constexpr size_t kMaxFolders = 65536;  // keeps memory bounded

    IReferenceServices& FSystem;
    std::map<std::wstring, UINT> FDrives;
    std::unordered_set<std::wstring> FEntered;
};

}  // namespace scan
