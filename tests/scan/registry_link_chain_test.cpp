// A chain of registry links longer than the walk goes deep: keys side by side,
// each with a link "Next" to the one after it (bench/link_chain.h), so that
// K0000\Next\Next... leads on past the walk's depth limit. The scan ends, and
// under each key of the chain lists the rows its first walk found down to the
// limit, under each root.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link_chain.h"
#include "scan/key_caption.h"
#include "scan/registry_scan.h"
#include "support/scratch.h"

using test_support::Found;
using test_support::Narrow;
using test_support::TRecordingWindow;

namespace {

const std::wstring kChain = L"Software\\OrvaneTest\\Chain";
constexpr size_t kChainDepth = 4;  // of Software\OrvaneTest\Chain\K0000 below HKEY_CURRENT_USER

// Removes the chain's links before the scratch key is made and after it goes
// (its removal would follow them).
struct TChainLinks {
    TChainLinks() { bench::RemoveLinkChain(kChain); }
    ~TChainLinks() { bench::RemoveLinkChain(kChain); }
};

TEST(LinkChain, AChainDeeperThanTheWalkGoesEndsWithTheRowsDownToTheLimit) {
    const TChainLinks leftovers;
    const test_support::TScratchKey scratch(L"Chain");
    const TChainLinks links;
    constexpr int kLength = static_cast<int>(scan::TRegistryScan::kMaxWalkDepth) + 50;
    constexpr int kStaleEvery = 50;
    bench::BuildLinkChain(kChain, kLength, kStaleEvery);

    scan::TRegistryCursor cursor;
    scan::TWin32ReferenceServices services;
    TRecordingWindow window;
    scan::TRegistryScan scanner(cursor, window, services);
    ASSERT_NO_THROW(scanner.Start());
    EXPECT_TRUE(window.Messages.empty());
    EXPECT_EQ(window.Status, Found(window.Findings.size()));

    // A key whose walk stopped at the limit lists, wherever it is reached
    // again, the rows found within the limit from its first walk, and no
    // deeper; nor deeper than the limit from where it is reached. Under
    // HKEY_CURRENT_USER the chain's keys are first walked from the first one
    // not walked yet, down to the limit: reach[k] is the last key below k.
    constexpr int kLimit = static_cast<int>(scan::TRegistryScan::kMaxWalkDepth);
    std::vector<int> reach(kLength);
    for (int start = 0; start < kLength;) {
        const int end = std::min(start + kLimit - static_cast<int>(kChainDepth), kLength - 1);
        std::fill(reach.begin() + start, reach.begin() + end + 1, end);
        start = end + 1;
    }
    struct TRoot {
        const wchar_t* Caption;
        size_t ChainDepth;  // of the chain's keys below the root's start key
    };
    for (const TRoot& root :
         {TRoot{L"HKEY_CURRENT_USER: ", kChainDepth}, TRoot{L"HKEY_USERS: ", kChainDepth + 1}}) {
        SCOPED_TRACE(Narrow(root.Caption));
        // Under each key of the chain, in the walk's order, the stale values
        // of the keys after it that it lists.
        std::vector<std::string> expected;
        for (int first = 0; first < kLength; ++first)
            for (int key = first; key <= reach[first]; ++key) {
                if (root.ChainDepth + (key - first) > scan::TRegistryScan::kMaxWalkDepth) break;
                if (key % kStaleEvery != 0 && key + 1 != kLength) continue;
                std::wstring path = L"\\" + bench::ChainKeyName(first);
                for (int step = first; step < key; ++step) path += L"\\Next";
                expected.push_back(Narrow(path + L" | " + bench::ChainStaleData(key)));
            }
        std::vector<std::string> rows;
        const std::wstring below = L"\\" + kChain;
        for (const scan::TFinding& f : window.Findings) {
            const std::wstring key = scan::KeyCaptionOf(f.Key);
            const size_t at = key.find(below + L"\\");
            if (key.rfind(root.Caption, 0) != 0 || at == std::wstring::npos) continue;
            rows.push_back(Narrow(key.substr(at + below.size()) + L" | " + f.Data));
        }
        EXPECT_EQ(rows.size(), expected.size());
        EXPECT_TRUE(rows == expected);  // the texts are long: compared whole, not printed
        for (size_t i = 0; i < std::min(rows.size(), expected.size()); ++i)
            if (rows[i] != expected[i]) {
                ADD_FAILURE() << "row " << i << " differs: " << rows[i].substr(0, 200);
                break;
            }
    }
}

}  // namespace
