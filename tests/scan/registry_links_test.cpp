// Registry links on the real registry: keys made with REG_OPTION_CREATE_LINK
// whose SymbolicLinkValue names another key, as any program of the user may
// make them. The scan follows them as every open does, never round a loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/key_caption.h"
#include "scan/registry_scan.h"
#include "support/scratch.h"

using test_support::Analyzing;
using test_support::Found;
using test_support::Narrow;
using test_support::NativeNameOf;
using test_support::TPumpWindow;
using test_support::TScratchFolder;
using test_support::TScratchKey;
using test_support::TScratchLink;

namespace {

const std::wstring kScratch = L"Software\\OrvaneTest\\Links";

// The links these tests make, removed before the scratch key when a run
// before this one ended without removing them.
const wchar_t* const kLinks[] = {L"Loop\\Self", L"Loop\\B\\Up", L"Loop\\B\\Top",   L"Loop\\Root",
                                 L"Tree\\N",    L"Tree\\A",     L"Tree\\Y\\Again", L"Miss\\M"};

struct TLeftoverLinks {
    TLeftoverLinks() {
        for (const wchar_t* link : kLinks) TScratchLink::Delete(kScratch + L"\\" + link);
    }
};

class LinksTest : public ::testing::Test {
protected:
    TLeftoverLinks FLeftovers;
    TScratchKey FScratch{L"Links"};
    TScratchFolder FFolder{L"Links"};
    std::wstring FGone = FFolder.Path() + L"\\gone\\";
    std::wstring FNative = NativeNameOf(kScratch);  // \REGISTRY\User\<SID>\Software\...
    scan::TRegistryCursor FCursor;
    TPumpWindow FWindow;
    scan::TWin32ReferenceServices FServices;
    scan::TRegistryScan FScan{FCursor, FWindow, FServices};

    // A stale value of its own in the key `sub` below the scratch key.
    void Stale(const std::wstring& sub, const std::wstring& name) const {
        FScratch.SetString(sub, name, FGone + name + L".txt");
    }
    std::wstring LinkPath(const std::wstring& sub) const { return kScratch + L"\\" + sub; }
    std::wstring Target(const std::wstring& sub) const {
        return sub.empty() ? FNative : FNative + L"\\" + sub;
    }

    // "<key below the scratch key> | name" for the findings under the
    // scratch key below `root`, in the order found.
    std::vector<std::string> RowsUnder(const std::wstring& root) const {
        const std::wstring tail = L"\\" + kScratch;
        std::vector<std::string> rows;
        for (const auto& f : FWindow.Findings) {
            const std::wstring key = scan::KeyCaptionOf(f.Key);
            const size_t at = key.find(tail);
            if (key.rfind(root, 0) != 0 || at == std::wstring::npos) continue;
            rows.push_back(Narrow(key.substr(at + tail.size()) + L" | " + f.Name));
        }
        return rows;
    }

    // The findings of a scan that walks every key however often it is
    // reached, with the same window settings.
    std::vector<scan::TFinding> Reference() {
        scan::TRegistryCursor cursor;
        TPumpWindow window;
        window.OnPump = FWindow.OnPump;
        scan::TRegistryScan scanner(cursor, window, FServices);
        scanner.SetListingAgain(false);
        if (FStopAt)
            window.OnPump = [&] {
                if (window.Status == *FStopAt) scanner.Stop();
            };
        scanner.Start();
        return window.Findings;
    }
    const base::TMessage* FStopAt = nullptr;

    void ExpectRows(const std::vector<std::string>& expected) const {
        EXPECT_EQ(RowsUnder(L"HKEY_CURRENT_USER: "), expected);
        EXPECT_EQ(RowsUnder(L"HKEY_USERS: "), expected);  // the same key, the same rows
        EXPECT_TRUE(FWindow.Messages.empty());
        EXPECT_EQ(FWindow.Status, Found(FWindow.Findings.size()));
    }
};

TEST_F(LinksTest, ALinkBackToAKeyAboveItIsNotEntered) {
    struct TCase {
        const char* What;
        std::wstring Link;    // below the scratch key
        std::wstring Target;  // below the scratch key ("" for itself), or a native name
    };
    const std::vector<TCase> cases = {
        {"to its own parent", L"Loop\\Self", L"Loop"},
        {"to its grandparent", L"Loop\\B\\Up", L"Loop"},
        {"to the scratch key", L"Loop\\B\\Top", L""},
    };
    Stale(L"Loop", L"Own");
    Stale(L"Loop\\A", L"A");
    Stale(L"Loop\\B", L"B");
    Stale(L"Loop\\C", L"C");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TScratchLink link(LinkPath(c.Link), Target(c.Target));
        FScan.Start();
        ExpectRows({"\\Loop | Own", "\\Loop\\A | A", "\\Loop\\B | B", "\\Loop\\C | C"});
    }
    // A link to the root of the user's own key, through HKEY_CURRENT_USER's
    // start key and HKEY_USERS\<SID>.
    const std::wstring root = FNative.substr(0, FNative.size() - kScratch.size() - 1);
    const TScratchLink link(LinkPath(L"Loop\\Root"), root);
    FScan.Start();
    ExpectRows({"\\Loop | Own", "\\Loop\\A | A", "\\Loop\\B | B", "\\Loop\\C | C"});
}

TEST_F(LinksTest, ALinkToAnotherKeyListsThatKeysRowsUnderEachName) {
    Stale(L"Tree\\M\\Target", L"T");
    Stale(L"Tree\\M\\Target\\Deep", L"D");
    Stale(L"Tree\\Z", L"Z");
    struct TCase {
        const char* What;
        std::vector<std::wstring> Links;  // each to Tree\M\Target
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> cases = {
        {"a sibling subtree walked before the link",
         {L"Tree\\N"},
         {"\\Tree\\M\\Target | T", "\\Tree\\M\\Target\\Deep | D", "\\Tree\\N | T",
          "\\Tree\\N\\Deep | D", "\\Tree\\Z | Z"}},
        {"a sibling subtree walked after the link",
         {L"Tree\\A"},
         {"\\Tree\\A | T", "\\Tree\\A\\Deep | D", "\\Tree\\M\\Target | T",
          "\\Tree\\M\\Target\\Deep | D", "\\Tree\\Z | Z"}},
        {"two links to one key",
         {L"Tree\\N", L"Tree\\Y\\Again"},
         {"\\Tree\\M\\Target | T", "\\Tree\\M\\Target\\Deep | D", "\\Tree\\N | T",
          "\\Tree\\N\\Deep | D", "\\Tree\\Y\\Again | T", "\\Tree\\Y\\Again\\Deep | D",
          "\\Tree\\Z | Z"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::unique_ptr<TScratchLink>> links;
        for (const std::wstring& at : c.Links)
            links.push_back(
                std::make_unique<TScratchLink>(LinkPath(at), Target(L"Tree\\M\\Target")));
        FScan.Start();
        ExpectRows(c.Expected);
        test_support::ExpectSameFindings(FWindow.Findings, Reference(), L"\\" + kScratch + L"\\");
    }
}

TEST_F(LinksTest, ALinkToAMissingKeyIsPassedOver) {
    Stale(L"Miss\\A", L"A");
    Stale(L"Miss\\Z", L"Z");
    const TScratchLink link(LinkPath(L"Miss\\M"), Target(L"Nowhere"));
    FScan.Start();
    ExpectRows({"\\Miss\\A | A", "\\Miss\\Z | Z"});
}

TEST_F(LinksTest, StopWhileRowsAreListedAgain) {
    Stale(L"Tree\\M\\Target", L"T");
    Stale(L"Tree\\M\\Target\\Deep", L"D");
    Stale(L"Tree\\Z", L"Z");
    const TScratchLink link(LinkPath(L"Tree\\N"), Target(L"Tree\\M\\Target"));
    const base::TMessage stopAt = Analyzing(L"N");
    FStopAt = &stopAt;
    int pumpsAtN = 0;
    FWindow.OnPump = [&] {
        if (FWindow.Status != stopAt) return;
        ++pumpsAtN;
        FScan.Stop();
    };
    FScan.Start();
    EXPECT_EQ(pumpsAtN, 1);
    EXPECT_EQ(RowsUnder(L"HKEY_CURRENT_USER: "),
              (std::vector<std::string>{"\\Tree\\M\\Target | T", "\\Tree\\M\\Target\\Deep | D"}));
    EXPECT_TRUE(RowsUnder(L"HKEY_USERS: ").empty());
    EXPECT_EQ(FWindow.Status, Found(FWindow.Findings.size()));
    EXPECT_EQ(FScan.FoundCount(), static_cast<int>(FWindow.Findings.size()));
    test_support::ExpectSameFindings(FWindow.Findings, Reference(),
                                     L"\\" + kScratch + L"\\");  // as a walk stopped there
}

}  // namespace
