// The user's keys walked once: HKEY_USERS\<SID> lists again what
// HKEY_CURRENT_USER's walk found, row by row as a walk that does not list
// again finds it, on the benchmark's synthetic tree in the real registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/key_caption.h"
#include "synthetic_tree.h"
#include "scan/registry_scan.h"
#include "support/scratch.h"

using test_support::Narrow;
using test_support::TRecordingWindow;

namespace {

const std::wstring kTree = L"Software\\OrvaneTest\\Relist";
const std::wstring kPart = L"\\" + kTree + L"\\";

// Passes over the keys and values named in it, each under one root only.
class TOneNameFilter final : public scan::IScanFilter {
public:
    HKEY Root = nullptr;
    std::wstring Key;    // a path below Root, without a leading backslash
    bool Value = false;  // the value ValueName of Key, not the key
    std::wstring ValueName;

    bool SkipsKey(HKEY root, std::wstring_view parentPath, std::wstring_view name) override {
        return !Value && root == Root && Joined(parentPath, name) == Key;
    }
    bool SkipsValue(HKEY root, std::wstring_view keyPath, std::wstring_view name) override {
        return Value && root == Root && Joined(keyPath, L"") == Key && name == ValueName;
    }

private:
    static std::wstring Joined(std::wstring_view path, std::wstring_view name) {
        if (!path.empty() && path.front() == L'\\') path.remove_prefix(1);
        std::wstring joined(path);
        if (!joined.empty() && !name.empty()) joined += L'\\';
        return joined.append(name);
    }
};

class RelistTest : public ::testing::Test {
protected:
    test_support::TScratchKey FScratch{L"Relist"};
    scan::TWin32ReferenceServices FServices;

    std::vector<scan::TFinding> Scan(bool listAgain, scan::IScanFilter* filter) {
        scan::TRegistryCursor cursor;
        TRecordingWindow window;
        scan::TRegistryScan scanner(cursor, window, FServices);
        scanner.SetListingAgain(listAgain);
        scanner.SetFilter(filter);
        scanner.Start();
        EXPECT_EQ(window.Status, test_support::Found(window.Findings.size()));
        return window.Findings;
    }
};

TEST_F(RelistTest, TheSameRowsAsAWalkThatDoesNotListAgain) {
    bench::BuildSyntheticTree(kTree, 600, 3000, 40);
    const std::wstring sid = test_support::NativeNameOf(L"").substr(15);  // \REGISTRY\User\ .
    TOneNameFilter filter;
    struct TCase {
        const char* What;
        HKEY Root;
        std::wstring Key;
        std::wstring ValueName;  // "" for the key itself
    };
    const std::vector<TCase> cases = {
        {"nothing passed over", nullptr, L"", L""},
        {"a key ignored under HKEY_CURRENT_USER only", HKEY_CURRENT_USER, kTree + L"\\Key3\\Key1",
         L""},
        {"a key ignored under HKEY_USERS only", HKEY_USERS, sid + L"\\" + kTree + L"\\Key3\\Key1",
         L""},
        {"a value ignored under HKEY_CURRENT_USER only", HKEY_CURRENT_USER, kTree + L"\\Key5",
         L"Value0"},
        {"a value ignored under HKEY_USERS only", HKEY_USERS, sid + L"\\" + kTree + L"\\Key5",
         L"Value0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        filter.Root = c.Root;
        filter.Key = c.Key;
        filter.Value = !c.ValueName.empty();
        filter.ValueName = c.ValueName;
        const std::vector<scan::TFinding> found = Scan(true, &filter);
        const std::vector<scan::TFinding> reference = Scan(false, &filter);
        test_support::ExpectSameFindings(found, reference, kPart);
        size_t users = 0, current = 0;
        for (const scan::TFinding& f : found) {
            const std::wstring key = scan::KeyCaptionOf(f.Key);
            if (key.find(kPart) == std::wstring::npos) continue;
            ++(key.rfind(L"HKEY_USERS: ", 0) == 0 ? users : current);
        }
        EXPECT_GT(current, 20u);
        EXPECT_GT(users, 20u);
        if (c.Root == nullptr)
            EXPECT_EQ(users, current);
        else
            EXPECT_NE(users, current);  // passed over under one name only
    }
}

}  // namespace
