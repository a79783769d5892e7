// The scan with an ignore list, on the real registry, through a registry
// table that records which keys every call touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ignore/ignore_matcher.h"
#include "scan/registry_api_observer.h"
#include "scan/registry_scan.h"
#include "support/scratch.h"

using test_support::Narrow;

namespace {

using test_support::CaptionOf;

// Paths ("HKEY_CURRENT_USER\Software\...") of every key a registry call
// opened or asked about, by the handle each open gave.
std::map<HKEY, std::wstring> handlePaths;
std::vector<std::wstring> touched;

std::wstring PathOf(HKEY key) {
    if (key == HKEY_CURRENT_USER) return L"HKEY_CURRENT_USER";
    if (key == HKEY_USERS) return L"HKEY_USERS";
    if (key == HKEY_LOCAL_MACHINE) return L"HKEY_LOCAL_MACHINE";
    const auto known = handlePaths.find(key);
    return known == handlePaths.end() ? L"?" : known->second;
}

void Touch(scan::TRegistryCall, HANDLE key) { touched.push_back(PathOf(static_cast<HKEY>(key))); }

// Records the path it opens, and learns the path of the handle it gives.
LSTATUS WINAPI OpenKeyEx(HKEY key, LPCWSTR sub, DWORD options, REGSAM access, PHKEY result) {
    std::wstring path = PathOf(key);
    std::wstring_view below = sub ? sub : L"";
    while (!below.empty() && below.front() == L'\\') below.remove_prefix(1);
    if (!below.empty()) path.append(L"\\").append(below);
    touched.push_back(path);
    const LSTATUS rc = scan::SystemRegistryApi().OpenKeyEx(key, sub, options, access, result);
    if (rc == ERROR_SUCCESS) handlePaths[*result] = path;
    return rc;
}

// Every other call records its key. Without the native open and
// enumeration the cursor opens every key through OpenKeyEx above, so that
// each handle's path is known.
const scan::TRegistryApi& RecordingApi() {
    static const scan::TRegistryApi api = [] {
        scan::TRegistryApi table = scan::ObservedRegistryApi<Touch>();
        table.OpenKeyEx = OpenKeyEx;
        table.NativeOpenKeyEx = nullptr;
        table.EnumerateKey = nullptr;
        return table;
    }();
    return api;
}

// The touched paths at or below `tail` (a path below a root's user key).
std::vector<std::wstring> TouchedAtOrBelow(const std::wstring& tail) {
    std::vector<std::wstring> found;
    for (const std::wstring& path : touched) {
        const size_t at = path.find(tail);
        if (at != std::wstring::npos &&
            (at + tail.size() == path.size() || path[at + tail.size()] == L'\\'))
            found.push_back(path);
    }
    return found;
}

class IgnoreScanTest : public ::testing::Test {
protected:
    test_support::TScratchKey FScratch{L"IgnoreScan"};
    test_support::TScratchFolder FFolder{L"IgnoreScan"};  // nothing in it
    const std::wstring FStale = L"C:\\OrvaneTest\\IgnoreScan\\gone\\file.txt";

    void SetUp() override {
        FScratch.SetString(L"Kept", L"Stale", FStale);
        FScratch.SetString(L"Kept", L"Hidden", FStale);
        FScratch.SetString(L"Skipped", L"Stale", FStale);
        FScratch.SetString(L"Skipped\\Deep\\Deeper", L"Stale", FStale);
        FScratch.SetString(L"SkippedToo", L"Stale", FStale);
    }

    // The scratch findings of one whole scan, as "key tail|name", sorted;
    // the keys its calls touched are in `touched`.
    std::vector<std::wstring> Scan(scan::IScanFilter* filter, bool listAgain = true) {
        handlePaths.clear();
        touched.clear();
        scan::TRegistryCursor registry(RecordingApi());
        test_support::TRecordingWindow window;
        scan::TWin32ReferenceServices services;
        scan::TRegistryScan scan(registry, window, services);
        scan.SetFilter(filter);
        scan.SetListingAgain(listAgain);
        scan.Start();
        std::vector<std::wstring> rows;
        for (const scan::TFinding& finding : window.FindingsUnder(L"\\OrvaneTest\\IgnoreScan\\")) {
            const bool users = CaptionOf(finding).rfind(L"HKEY_USERS: ", 0) == 0;
            const size_t tail = CaptionOf(finding).find(L"\\OrvaneTest\\IgnoreScan\\");
            rows.push_back((users ? L"HKU " : L"HKCU ") + CaptionOf(finding).substr(tail + 23) +
                           L"|" + finding.Name);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(IgnoreScanTest, AnIgnoredKeyIsNeverOpened) {
    const std::wstring skipped = L"\\OrvaneTest\\IgnoreScan\\Skipped";
    // Without a list everything is found and walked, under both roots.
    EXPECT_EQ(Scan(nullptr), (std::vector<std::wstring>{
                                 L"HKCU Kept|Hidden", L"HKCU Kept|Stale", L"HKCU SkippedToo|Stale",
                                 L"HKCU Skipped\\Deep\\Deeper|Stale", L"HKCU Skipped|Stale",
                                 L"HKU Kept|Hidden", L"HKU Kept|Stale", L"HKU SkippedToo|Stale",
                                 L"HKU Skipped\\Deep\\Deeper|Stale", L"HKU Skipped|Stale"}));
    EXPECT_FALSE(TouchedAtOrBelow(skipped).empty());

    // The key listed under HKEY_CURRENT_USER, the value under HKEY_USERS\SID
    // and in another case: both are ignored in both places.
    ignore::TIgnoreList list;
    ASSERT_FALSE(list.CurrentUserSid().empty());
    ASSERT_EQ(list.AddKey(L"HKEY_CURRENT_USER\\" + FScratch.PathOf(L"Skipped")),
              ignore::TAddOutcome::aoAdded);
    ASSERT_EQ(
        list.AddValue(L"HKEY_USERS\\" + list.CurrentUserSid() + L"\\" + FScratch.PathOf(L"KEPT"),
                      L"hidden"),
        ignore::TAddOutcome::aoAdded);
    ignore::TIgnoreMatcher matcher(list);
    EXPECT_EQ(Scan(&matcher),
              (std::vector<std::wstring>{L"HKCU Kept|Stale", L"HKCU SkippedToo|Stale",
                                         L"HKU Kept|Stale", L"HKU SkippedToo|Stale"}));
    const std::vector<std::wstring> below = TouchedAtOrBelow(skipped);
    EXPECT_TRUE(below.empty()) << below.size() << " calls, the first at "
                               << Narrow(below.empty() ? L"" : below.front());
    EXPECT_FALSE(TouchedAtOrBelow(L"\\OrvaneTest\\IgnoreScan\\SkippedToo").empty());
}

TEST_F(IgnoreScanTest, AKeyReachedUnderTwoNamesIsIgnoredUnderTheNameOnTheList) {
    // Alias is a registry link to Skipped: the same keys under another name.
    // HKEY_USERS\<SID> and HKEY_CURRENT_USER are one name to the list; a
    // link and its key are two. What is ignored under one is walked under
    // the other, never listed again from a walk that passed it over.
    test_support::TScratchLink::Delete(FScratch.PathOf(L"Alias"));
    const test_support::TScratchLink alias(FScratch.PathOf(L"Alias"),
                                           test_support::NativeNameOf(FScratch.PathOf(L"Skipped")));
    ignore::TIgnoreList probe;
    const std::wstring hku = L"HKEY_USERS\\" + probe.CurrentUserSid() + L"\\";
    struct TCase {
        const char* What;
        std::wstring Key;  // on the list with everything below it
        std::wstring ValueKey, ValueName;
        std::vector<std::wstring> Shown;  // of each root, "HKCU " left off
    };
    const std::vector<TCase> cases = {
        {"the key under its own name",
         L"HKEY_CURRENT_USER\\" + FScratch.PathOf(L"Skipped"),
         L"",
         L"",
         {L"Alias\\Deep\\Deeper|Stale", L"Alias|Stale", L"Kept|Hidden", L"Kept|Stale",
          L"SkippedToo|Stale"}},
        {"the key under the link's name, below HKEY_USERS",
         hku + FScratch.PathOf(L"Alias"),
         L"",
         L"",
         {L"Kept|Hidden", L"Kept|Stale", L"SkippedToo|Stale", L"Skipped\\Deep\\Deeper|Stale",
          L"Skipped|Stale"}},
        {"a value under the link's name",
         L"",
         L"HKEY_CURRENT_USER\\" + FScratch.PathOf(L"Alias\\Deep\\Deeper"),
         L"Stale",
         {L"Alias|Stale", L"Kept|Hidden", L"Kept|Stale", L"SkippedToo|Stale",
          L"Skipped\\Deep\\Deeper|Stale", L"Skipped|Stale"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ignore::TIgnoreList list;
        if (!c.Key.empty()) {
            ASSERT_EQ(list.AddKey(c.Key), ignore::TAddOutcome::aoAdded);
        }
        if (!c.ValueKey.empty()) {
            ASSERT_EQ(list.AddValue(c.ValueKey, c.ValueName), ignore::TAddOutcome::aoAdded);
        }
        ignore::TIgnoreMatcher matcher(list);
        std::vector<std::wstring> expected;
        for (const wchar_t* root : {L"HKCU ", L"HKU "})
            for (const std::wstring& row : c.Shown) expected.push_back(root + row);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Scan(&matcher), expected);
        EXPECT_EQ(Scan(&matcher, false), expected);  // as a walk that does not list again
    }
}

}  // namespace
