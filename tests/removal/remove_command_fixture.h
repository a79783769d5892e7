// A scratch key, a scratch folder for the backups, and the scan and Remove
// over the real registry.
//
// Error model: as removal_support.h; the scan and Remove raise their own
// errors to the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "removal/remove_command.h"
#include "removal_support.h"
#include "scan/reference_check.h"
#include "support/scratch.h"

namespace removal_test_support {

using test_support::CaptionOf;

class RemoveTest : public BackupScratchTest {
protected:
    RemoveTest() : BackupScratchTest(L"Removal", L"Backups\\Nested") {}

    test_support::TRecordingWindow window;
    scan::TWin32ReferenceServices services;
    scan::TRegistryScan scanner{registry, window, services};
    TRecordingSteps steps{scanner};
    removal::TRemoveCommand command{registry, window, window, steps, backups};

    // The rows the scan wrote for the scratch key under HKEY_CURRENT_USER.
    std::vector<size_t> ScratchRows() const {
        std::vector<size_t> rows;
        const std::wstring prefix = L"HKEY_CURRENT_USER: \\" + key.Path() + L"\\";
        for (size_t i = 0; i < window.Findings.size(); ++i)
            if (CaptionOf(window.Findings[i]).rfind(prefix, 0) == 0) rows.push_back(i);
        return rows;
    }
    std::vector<std::wstring> ScratchNames() const {
        std::vector<std::wstring> names;
        for (const size_t row : ScratchRows()) names.push_back(window.Findings[row].Name);
        std::sort(names.begin(), names.end());
        return names;
    }
    void AddSelected(const std::wstring& sub, const std::wstring& name, DWORD type = REG_SZ,
                     const std::wstring& text = L"C:\\OrvaneGone\\x.exe") {
        window.AddFinding(RowFor(key, sub, name, type, text));
        window.Selected.back() = true;
    }
    std::wstring OnlyBackup() const {
        const auto files = RegFilesIn(backups);
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::wstring() : files.front();
    }
};

}  // namespace removal_test_support
