// The scan over the real registry and a scratch folder, with a window that
// records what it is shown and services that record every path asked about.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "scan/registry_scan.h"
#include "support/scratch.h"

namespace scan_test_support {

using test_support::Analyzing;
using test_support::CaptionOf;
using test_support::Found;
using test_support::Narrow;
using test_support::TPumpWindow;
using test_support::TScratchFolder;
using test_support::TScratchKey;

inline const std::wstring kHkcuScratch = L"HKEY_CURRENT_USER: \\Software\\OrvaneTest\\Scan";
inline const std::wstring kScratchTail = L"\\Software\\OrvaneTest\\Scan";

// The system's answers, with every path the scan asked about kept.
class TRecordingServices final : public scan::IReferenceServices {
public:
    std::vector<std::wstring> Asked;

    UINT DriveType(const std::wstring& root) override { return FSystem.DriveType(root); }
    scan::TPathAnswer EnterFolder(const std::wstring& folder) override {
        Asked.push_back(folder);
        return FSystem.EnterFolder(folder);
    }
    scan::TPathAnswer ReadAttributes(const std::wstring& path) override {
        Asked.push_back(path);
        return FSystem.ReadAttributes(path);
    }

private:
    scan::TWin32ReferenceServices FSystem;
};

class ScanTest : public ::testing::Test {
protected:
    TScratchKey FScratch{L"Scan"};
    TScratchFolder FFolder{L"Scan"};
    std::wstring FBase = FFolder.Path();  // C:\OrvaneTest\Scan
    scan::TRegistryCursor FCursor;
    TPumpWindow FWindow;
    TRecordingServices FServices;
    scan::TRegistryScan FScan{FCursor, FWindow, FServices};

    // "<key below the scratch key> | name | data" for the findings under the
    // scratch key reached through `prefix`, sorted.
    std::vector<std::string> RowsUnder(const std::wstring& prefix) const {
        std::vector<std::string> rows;
        for (const auto& f : FWindow.Findings)
            if (CaptionOf(f).compare(0, prefix.size(), prefix) == 0)
                rows.push_back(
                    Narrow(CaptionOf(f).substr(prefix.size()) + L" | " + f.Name + L" | " + f.Data));
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // HKEY_CURRENT_USER as Wine keeps it under HKEY_USERS, from the findings.
    std::wstring UsersPrefix() const {
        const std::wstring users = L"HKEY_USERS: \\";
        for (const auto& f : FWindow.Findings) {
            const size_t tail = CaptionOf(f).find(kScratchTail + L"\\");
            if (CaptionOf(f).compare(0, users.size(), users) == 0 && tail != std::wstring::npos)
                return CaptionOf(f).substr(0, tail) + kScratchTail;
        }
        return L"(none under HKEY_USERS)";
    }

    int StatusCount(const base::TMessage& status) const {
        return static_cast<int>(
            std::count(FWindow.StatusHistory.begin(), FWindow.StatusHistory.end(), status));
    }

    void ExpectSummary() const {
        EXPECT_EQ(FWindow.Status, Found(FWindow.Findings.size()));
        EXPECT_EQ(FScan.FoundCount(), static_cast<int>(FWindow.Findings.size()));
    }

    // An error ended the scan: as after a stopped scan, without its box.
    void ExpectEndedAsStopped() const {
        EXPECT_EQ(FWindow.Status, Found(FWindow.Findings.size()));
        EXPECT_EQ(FScan.FoundCount(), static_cast<int>(FWindow.Findings.size()));
        EXPECT_TRUE(FWindow.Messages.empty());
    }

    // Runs Start and hands back the message of the error that ended it.
    base::TMessage StartExpectingError() {
        try {
            FScan.Start();
        } catch (const base::EAppError& error) {
            return error.Message();
        }
        return base::TMessage(L"(no error)");
    }
};

}  // namespace scan_test_support
