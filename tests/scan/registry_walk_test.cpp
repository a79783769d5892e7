// The walk while the registry changes under it, and keys whose names hold a
// NUL, on the real registry.
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan/registry_scan.h"
#include "support/scratch.h"
#include "base/unique_handle.h"

using test_support::Analyzing;
using test_support::Narrow;
using test_support::TPumpWindow;
using test_support::TScratchFolder;
using test_support::TScratchKey;

namespace {

using test_support::CaptionOf;

const std::wstring kHkcuScratch = L"HKEY_CURRENT_USER: \\Software\\OrvaneTest\\Walk";

// A key below the scratch key whose own name may hold a NUL, made and
// removed through the native calls as any program may; its values are set
// by their (terminated) names.
class TCountedKey {
public:
    TCountedKey(const TScratchKey& scratch, const std::wstring& parent, const std::wstring& name)
        : FName(name) {
        scratch.CreateKey(parent);
        EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, scratch.PathOf(parent).c_str(), 0,
                                  KEY_ALL_ACCESS, FParent.put()),
                  ERROR_SUCCESS);
        Delete();
        using TNtCreateKey = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, ULONG,
                                              PUNICODE_STRING, ULONG, PULONG);
        const auto create = Native<TNtCreateKey>("NtCreateKey");
        UNICODE_STRING counted = Counted();
        OBJECT_ATTRIBUTES attributes = Below(counted);
        HANDLE key = nullptr;
        EXPECT_EQ(create(&key, KEY_ALL_ACCESS, &attributes, 0, nullptr, 0, nullptr), 0);
        FKey.reset(static_cast<HKEY>(key));
    }
    ~TCountedKey() {
        FKey.reset();
        Delete();
    }
    TCountedKey(const TCountedKey&) = delete;
    TCountedKey& operator=(const TCountedKey&) = delete;

    void SetString(const wchar_t* name, const std::wstring& data) const {
        EXPECT_EQ(::RegSetValueExW(FKey.get(), name, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(data.c_str()),
                                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

private:
    template <typename T>
    static T Native(const char* name) {
        return reinterpret_cast<T>(
            reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name)));
    }
    UNICODE_STRING Counted() {
        UNICODE_STRING counted;
        counted.Buffer = FName.data();
        counted.Length = counted.MaximumLength =
            static_cast<USHORT>(FName.size() * sizeof(wchar_t));
        return counted;
    }
    OBJECT_ATTRIBUTES Below(UNICODE_STRING& counted) const {
        OBJECT_ATTRIBUTES attributes{};
        attributes.Length = sizeof attributes;
        attributes.RootDirectory = FParent.get();
        attributes.ObjectName = &counted;
        return attributes;
    }
    void Delete() {  // a leftover of an earlier run included
        using TNtOpenKey = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES);
        using TNtDeleteKey = NTSTATUS(NTAPI*)(HANDLE);
        UNICODE_STRING counted = Counted();
        OBJECT_ATTRIBUTES attributes = Below(counted);
        HANDLE key = nullptr;
        if (Native<TNtOpenKey>("NtOpenKey")(&key, KEY_ALL_ACCESS, &attributes) != 0) return;
        const base::UniqueHkey owned(static_cast<HKEY>(key));
        Native<TNtDeleteKey>("NtDeleteKey")(owned.get());
    }

    std::wstring FName;
    base::UniqueHkey FParent;
    base::UniqueHkey FKey;
};

class WalkTest : public ::testing::Test {
protected:
    TScratchKey FScratch{L"Walk"};
    TScratchFolder FFolder{L"Walk"};
    std::wstring FGone = FFolder.Path() + L"\\gone\\";
    scan::TRegistryCursor FCursor;
    TPumpWindow FWindow;
    scan::TWin32ReferenceServices FServices;
    scan::TRegistryScan FScan{FCursor, FWindow, FServices};

    // "<key below the scratch key> | name" for the findings under the
    // scratch key below `root`, in the order found; a NUL shows as "<NUL>".
    std::vector<std::string> RowsUnder(const std::wstring& root) const {
        const std::wstring tail = L"\\Software\\OrvaneTest\\Walk";
        std::vector<std::string> rows;
        for (const auto& f : FWindow.Findings) {
            const size_t at = CaptionOf(f).find(tail + L"\\");
            if (CaptionOf(f).rfind(root, 0) != 0 || at == std::wstring::npos) continue;
            std::string row = Narrow(CaptionOf(f).substr(at + tail.size()) + L" | " + f.Name);
            for (size_t nul; (nul = row.find('\0')) != std::string::npos;)
                row.replace(nul, 1, "<NUL>");
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(WalkTest, KeyNamesHoldingANul) {
    // A key hidden behind its prefix namesake: each is its own key, listed
    // once under its own key text, the NUL in the text as in the name.
    FScratch.SetString(L"OvNul\\App", L"Prefix", FGone + L"prefix.txt");
    const TCountedKey hidden(FScratch, L"OvNul", std::wstring(L"App\0x", 5));
    hidden.SetString(L"Hidden", FGone + L"hidden.txt");
    const TCountedKey below(FScratch, std::wstring(L"OvNul\\App", 9), std::wstring(L"z\0y", 3));
    below.SetString(L"Below", FGone + L"below.txt");  // in a NUL-named key below a plain one
    FScan.Start();
    const std::vector<std::string> expected = {
        "\\OvNul\\App | Prefix",
        "\\OvNul\\App\\z<NUL>y | Below",
        "\\OvNul\\App<NUL>x | Hidden",
    };
    EXPECT_EQ(RowsUnder(L"HKEY_CURRENT_USER: "), expected);
    EXPECT_EQ(RowsUnder(L"HKEY_USERS: "), expected);

    // The cursor opens such a key again by its path, NUL and all.
    FCursor.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(FCursor.OpenKey(L"\\" + FScratch.PathOf(std::wstring(L"OvNul\\App\0x", 11))));
    ASSERT_TRUE(FCursor.ReopenCurrentKey());
    std::vector<scan::TValueEntry> values;
    FCursor.GetValueNames(values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(Narrow(values[0].Name), "Hidden");
}

TEST_F(WalkTest, SubkeysAddedWhileTheWalkListsTheirParent) {
    struct TCase {
        const char* What;
        std::wstring Added;  // below OvGrow, made while OvB's values are read
        bool EventsRun;
    };
    const std::vector<TCase> cases = {
        {"after the key being walked, by another program", L"OvC", false},
        {"before the key being walked, by another program", L"OvA", false},
        {"below the key being walked, events ran", L"OvB\\OvSub", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        FScratch.DeleteKey(L"OvGrow");
        FScratch.SetString(L"OvGrow\\OvB", L"B", FGone + L"b.txt");
        FWindow.EventsRun = c.EventsRun;
        bool added = false;
        FWindow.OnPump = [&] {
            if (FWindow.Status != Analyzing(L"OvB") || added) return;
            FScratch.SetString(L"OvGrow\\" + c.Added, L"Added", FGone + L"added.txt");
            added = true;
        };
        FScan.Start();
        ASSERT_TRUE(added);
        std::vector<std::string> rows = RowsUnder(L"HKEY_CURRENT_USER: ");
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> expected = {"\\OvGrow\\OvB | B",
                                             Narrow(L"\\OvGrow\\" + c.Added + L" | Added")};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(WalkTest, ParentDeletedAndMadeAgainDuringTheWalk) {
    struct TCase {
        const char* What;
        const wchar_t* At;  // the key the status names at the pump where it happens
        bool EventsRun;
    };
    const std::vector<TCase> cases = {
        {"by another program, in a child", L"OvA", false},
        {"by another program, in a grandchild", L"OvDeep", false},
        {"events ran, in a child", L"OvA", true},
    };
    // Each key's second value is the one whose pump changes the registry:
    // the first, the stale one, is read by then.
    auto makeParent = [&] {
        for (const wchar_t* sub : {L"OvA", L"OvA\\OvDeep", L"OvB", L"OvC"}) {
            FScratch.SetString(std::wstring(L"OvParent\\") + sub, L"S", FGone + sub);
            FScratch.SetString(std::wstring(L"OvParent\\") + sub, L"T", L"harmless");
        }
    };
    const std::vector<std::string> expected = {"\\OvParent\\OvA | S", "\\OvParent\\OvA\\OvDeep | S",
                                               "\\OvParent\\OvB | S", "\\OvParent\\OvC | S"};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        FScratch.DeleteKey(L"OvParent");
        makeParent();
        FWindow.EventsRun = c.EventsRun;
        bool remade = false;
        int pumps = 0;
        FWindow.OnPump = [&] {
            if (FWindow.Status != Analyzing(c.At) || ++pumps != 2) return;
            FScratch.DeleteKey(L"OvParent");
            makeParent();
            remade = true;
        };
        FScan.Start();
        ASSERT_TRUE(remade);
        EXPECT_EQ(RowsUnder(L"HKEY_CURRENT_USER: "), expected);  // its later keys walked, once
    }
}

}  // namespace
