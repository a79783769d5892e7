// The system's reference services, counting and timing what a scan asks
// them: these are the calls to the system beside the registry's (the scan's
// cache above them answers the rest).
//
// Error model: each answer is the system's (scan/reference_check.h);
// counting cannot fail.
#pragma once

#include <chrono>
#include <string>

#include "synthetic_tree.h"
#include "scan/reference_check.h"

namespace bench {

class TCountingServices final : public scan::IReferenceServices {
    template <typename F>
    auto Timed(F ask) {
        const auto start = std::chrono::steady_clock::now();
        const auto answer = ask();
        Seconds += SecondsSince(start);
        return answer;
    }

public:
    size_t DriveTypes = 0, Folders = 0, Attributes = 0;
    double Seconds = 0;  // spent in them

    size_t Questions() const { return DriveTypes + Folders + Attributes; }

    UINT DriveType(const std::wstring& root) override {
        ++DriveTypes;
        return Timed([&] { return FSystem.DriveType(root); });
    }
    scan::TPathAnswer EnterFolder(const std::wstring& folder) override {
        ++Folders;
        return Timed([&] { return FSystem.EnterFolder(folder); });
    }
    scan::TPathAnswer ReadAttributes(const std::wstring& path) override {
        ++Attributes;
        return Timed([&] { return FSystem.ReadAttributes(path); });
    }

private:
    scan::TWin32ReferenceServices FSystem;
};

}  // namespace bench
