// The scan over registry content exported from real Windows machines (the
// prefix is made by import-real-registry.sh). Every finding must name a path
// that is really not there: asked of the file system directly, not through
// the reference check.
#include <gtest/gtest.h>

#include <set>

#include "scan/last_modified.h"
#include "scan/registry_scan.h"
#include "support/scratch.h"
#include "base/app_error.h"

namespace {

using test_support::CaptionOf;

using test_support::Narrow;

bool ReallyMissing(const std::wstring& text) {
    if (::GetFileAttributesW(text.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return true;
    default: return false;
    }
}

bool LooksLikeTestedPath(const std::wstring& text) {
    if (text.size() < 3 || text[1] != L':' || text[2] != L'\\') return false;
    const wchar_t drive = text[0] & ~0x20;  // ASCII upper case
    return drive >= L'C' && drive <= L'Z' && text.find_first_of(L" ;,") == std::wstring::npos;
}

TEST(RealRegistry, EveryFindingNamesAPathThatIsNotThere) {
    scan::TRegistryCursor registry;
    scan::TWin32ReferenceServices services;
    test_support::TRecordingWindow window;
    scan::TRegistryScan scanner(registry, window, services);
    try {
        scanner.Start();
    } catch (const base::EAppError& error) {
        FAIL() << "the scan ended with: " << Narrow(error.Message());
    }
    ::SetCurrentDirectoryW(L"C:\\");

    // The exports hold a few hundred paths that a Wine prefix does not have.
    EXPECT_GT(window.Findings.size(), 100u);
    EXPECT_EQ(window.Status,
              L"Number of invalid references: " + std::to_wstring(window.Findings.size()));
    EXPECT_TRUE(window.RemoveEnabled);

    std::set<std::wstring> roots;
    for (const scan::TFinding& finding : window.Findings) {
        SCOPED_TRACE(Narrow(CaptionOf(finding) + L" | " + finding.Name + L" | " + finding.Data));
        const bool nameFails = LooksLikeTestedPath(finding.Name) && ReallyMissing(finding.Name);
        const bool dataFails = LooksLikeTestedPath(finding.Data) && ReallyMissing(finding.Data);
        EXPECT_TRUE(nameFails || dataFails);
        const std::wstring root = CaptionOf(finding).substr(0, CaptionOf(finding).find(L": "));
        roots.insert(root);
        // One key text form per root.
        if (root == L"HKEY_LOCAL_MACHINE")
            EXPECT_EQ(CaptionOf(finding).rfind(L"HKEY_LOCAL_MACHINE: Software\\", 0), 0u);
        else
            EXPECT_EQ(CaptionOf(finding).find(L": \\"), root.size());
        EXPECT_EQ(scan::FormatLastModified(finding.Modified, {}).size(),
                  18u);  // 07/04/1999 03:05PM
    }
    EXPECT_EQ(roots,
              (std::set<std::wstring>{L"HKEY_CURRENT_USER", L"HKEY_USERS", L"HKEY_LOCAL_MACHINE"}));
}

}  // namespace
