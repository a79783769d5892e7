// The scan over registry content exported from real Windows machines (the
// prefix is made by import-real-registry.sh). Every finding must name a path
// that is really not there: asked of the file system directly, not through
// the reference check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "scan/key_caption.h"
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
        FAIL() << "the scan ended with: " << test_support::Describe(error.Message());
    }
    ::SetCurrentDirectoryW(L"C:\\");

    // The exports hold a few hundred paths that a Wine prefix does not have.
    EXPECT_GT(window.Findings.size(), 100u);
    EXPECT_EQ(window.Status, test_support::Found(window.Findings.size()));
    EXPECT_EQ(window.ListClears, 1);  // one list, this scan's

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

TEST(RealRegistry, TheSameRowsAsAWalkThatDoesNotListAgain) {
    // HKEY_USERS\<SID> is listed again from HKEY_CURRENT_USER's walk: row by
    // row what walking it again finds.
    std::vector<scan::TFinding> found[2];
    for (const bool listAgain : {true, false}) {
        scan::TRegistryCursor registry;
        scan::TWin32ReferenceServices services;
        test_support::TRecordingWindow window;
        scan::TRegistryScan scanner(registry, window, services);
        scanner.SetListingAgain(listAgain);
        ASSERT_NO_THROW(scanner.Start());
        found[listAgain ? 0 : 1] = std::move(window.Findings);
    }
    ::SetCurrentDirectoryW(L"C:\\");
    EXPECT_GT(found[0].size(), 100u);
    test_support::ExpectSameFindings(found[0], found[1]);
}

// The rows of one scan, standard or thorough, as "key | name | data".
std::vector<std::wstring> ScanRows(bool thorough, std::vector<scan::TFinding>& findings) {
    scan::TRegistryCursor registry;
    scan::TWin32ReferenceServices services;
    test_support::TRecordingWindow window;
    scan::TRegistryScan scanner(registry, window, services);
    scanner.SetThorough(thorough);
    try {
        scanner.Start();
    } catch (const base::EAppError& error) {
        ADD_FAILURE() << "the scan ended with: " << test_support::Describe(error.Message());
    }
    ::SetCurrentDirectoryW(L"C:\\");
    std::vector<std::wstring> rows;
    for (const scan::TFinding& f : window.Findings)
        rows.push_back(scan::KeyCaptionOf(f.Key) + L" | " + f.Name + L" | " + f.Data);
    std::sort(rows.begin(), rows.end());
    findings = std::move(window.Findings);
    return rows;
}

// The thorough scan lists every row of the standard one, and each of its
// rows names a tested path that is really not there, with its missing part.
TEST(RealRegistry, TheThoroughScanListsEveryStandardRowAndMore) {
    std::vector<scan::TFinding> standardFindings, thoroughFindings;
    const std::vector<std::wstring> standard = ScanRows(false, standardFindings);
    const std::vector<std::wstring> thorough = ScanRows(true, thoroughFindings);
    std::vector<std::wstring> onlyStandard, onlyThorough;
    std::set_difference(standard.begin(), standard.end(), thorough.begin(), thorough.end(),
                        std::back_inserter(onlyStandard));
    std::set_difference(thorough.begin(), thorough.end(), standard.begin(), standard.end(),
                        std::back_inserter(onlyThorough));
    for (const std::wstring& row : onlyStandard) ADD_FAILURE() << "only standard: " << Narrow(row);
    EXPECT_GT(onlyThorough.size(), 0u);
    std::printf("standard scan: %zu rows; thorough scan: %zu rows; only the thorough: %zu\n",
                standard.size(), thorough.size(), onlyThorough.size());
    for (const std::wstring& row : onlyThorough)
        std::printf("only thorough: %s\n", Narrow(row).c_str());

    for (const scan::TFinding& finding : thoroughFindings) {
        SCOPED_TRACE(Narrow(scan::KeyCaptionOf(finding.Key) + L" | " + finding.Name + L" | " +
                            finding.Data));
        const scan::TMissingReason& reason = finding.Reason;
        EXPECT_TRUE(ReallyMissing(reason.Tested)) << Narrow(reason.Tested);
        EXPECT_TRUE(ReallyMissing(reason.Missing)) << Narrow(reason.Missing);
        EXPECT_EQ(reason.Missing.rfind(reason.Part == scan::TMissingPart::mpFile
                                           ? reason.Tested
                                           : std::wstring(1, reason.Tested[0]),
                                       0),
                  0u);
    }
}

}  // namespace
