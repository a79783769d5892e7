/*
 * These tests check, without opening a registry key, which keys and values an ignore list covers.
 * Text addresses go through ParseKeyAddress or into a list built for a fixed SID; the matcher is
 * made from that list and answers for whole addresses, for the parts a walk has at hand, and for
 * findings. HKEY_CURRENT_USER and HKEY_USERS\<SID> must behave as one place throughout, and case
 * must not matter. The list's own order, duplicates and refusals are tested apart from the
 * matcher.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ignore/ignore_list.h"
#include "ignore/ignore_matcher.h"
#include "ignore/key_address.h"
#include "support/scratch.h"

using ignore::TAddOutcome;
using ignore::TIgnoreList;
using ignore::TIgnoreMatcher;
using test_support::Narrow;

namespace {

// Given to the list by hand, so the match between HKCU and HKU\SID does not depend on the account
// that runs the tests.
const std::wstring kSid = L"S-1-5-21-11-22-33-1001";
// The length is passed because a plain literal would end at the NUL and leave just "a".
const std::wstring kNulName(L"a\0b", 3);

// Mixes short and full root names on purpose. The outcomes of the adds are not looked at here, so
// a refused entry shows up as a failing case in the tests below.
TIgnoreList SampleList() {
    TIgnoreList list(kSid);
    list.AddKey(L"HKEY_LOCAL_MACHINE\\Software\\Vendor");
    list.AddKey(L"HKU\\" + kSid + L"\\Software\\Ignored");
    list.AddValue(L"HKEY_CURRENT_USER\\Software\\App", L"Path");
    // An empty name is the key's default value, an entry of its own beside "Path".
    list.AddValue(L"HKCU\\Software\\App", L"");
    list.AddValue(L"HKEY_CURRENT_USER\\Software\\Nul", kNulName);
    list.AddValue(L"HKEY_CURRENT_USER\\Software\\\u00DCmlaut", L"Stra\u00DFe");
    list.AddValue(L"HKEY_USERS\\" + kSid + L"\\Software\\FromUsers", L"Name");
    return list;
}

TEST(IgnoreMatcher, KeysAndValues) {
    const TIgnoreMatcher matcher(SampleList());
    struct TCase {
        const char* What;
        std::wstring Key;                  // address form
        std::optional<std::wstring> Name;  // nullopt: ask about the key
        bool Ignored;
    };
    // Many rows are near misses that a plain prefix comparison would get wrong: "VendorX" starts
    // with "Vendor" but no backslash follows, and kSid + "_Classes" starts with the SID but is
    // another key. A listed key covers everything below it, while a listed value leaves its key
    // unignored.
    const std::vector<TCase> cases = {
        {"the value as listed", L"HKEY_CURRENT_USER\\Software\\App", L"Path", true},
        {"another case everywhere", L"hkey_current_user\\SOFTWARE\\aPP", L"PATH", true},
        {"another name", L"HKEY_CURRENT_USER\\Software\\App", L"Path2", false},
        {"the default value", L"HKEY_CURRENT_USER\\Software\\App", L"", true},
        {"a default value not listed", L"HKEY_CURRENT_USER\\Software\\Other", L"", false},
        {"a value is no key", L"HKEY_CURRENT_USER\\Software\\App", std::nullopt, false},
        {"HKCU's value under HKU\\SID", L"HKEY_USERS\\" + kSid + L"\\Software\\App", L"Path", true},
        {"the SID in another case", L"HKEY_USERS\\s-1-5-21-11-22-33-1001\\Software\\App", L"Path",
         true},
        {"another user's SID", L"HKEY_USERS\\S-1-5-21-11-22-33-1002\\Software\\App", L"Path",
         false},
        {"a longer SID", L"HKEY_USERS\\" + kSid + L"_Classes\\Software\\App", L"Path", false},
        {"HKU\\SID's value under HKCU", L"HKEY_CURRENT_USER\\Software\\FromUsers", L"Name", true},
        {"NUL in a name", L"HKEY_CURRENT_USER\\Software\\Nul", kNulName, true},
        {"the name cut at its NUL", L"HKEY_CURRENT_USER\\Software\\Nul", L"a", false},
        {"another character after the NUL", L"HKEY_CURRENT_USER\\Software\\Nul",
         std::wstring(L"a\0c", 3), false},
        {"non-ASCII upper case", L"HKEY_CURRENT_USER\\Software\\\u00FCMLAUT", L"STRA\u00DFE", true},
        {"sharp s is no SS", L"HKEY_CURRENT_USER\\Software\\\u00DCmlaut", L"STRASSE", false},
        {"the ignored key", L"HKEY_LOCAL_MACHINE\\Software\\Vendor", std::nullopt, true},
        {"a key below it", L"HKLM\\Software\\Vendor\\App\\Deep", std::nullopt, true},
        {"a value below it", L"HKLM\\Software\\Vendor\\App", L"Anything", true},
        {"its default value", L"HKLM\\Software\\Vendor", L"", true},
        {"a sibling sharing its start", L"HKLM\\Software\\VendorX", std::nullopt, false},
        {"its parent", L"HKLM\\Software", std::nullopt, false},
        {"the same path under another root", L"HKCU\\Software\\Vendor", std::nullopt, false},
        {"a key listed under HKU\\SID, below it in HKCU", L"HKCU\\Software\\Ignored\\Sub",
         std::nullopt, true},
        {"the same under HKU\\SID", L"HKU\\" + kSid + L"\\software\\ignored", L"x", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::optional<ignore::TKeyAddress> key = ignore::ParseKeyAddress(c.Key);
        // Stops the whole test, since the next statement dereferences the address.
        ASSERT_TRUE(key) << Narrow(c.Key);
        // The condition tests whether a name is present, not whether it is empty: L"" asks about
        // the default value, and only nullopt asks about the key.
        EXPECT_EQ(c.Name ? matcher.IgnoresValue(*key, *c.Name) : matcher.IgnoresKey(*key),
                  c.Ignored);
    }
}

TEST(IgnoreMatcher, AsTheScanAsks) {
    TIgnoreMatcher matcher(SampleList());
    const std::wstring sidPath = L"\\" + kSid + L"\\Software";
    // Key paths as the cursor writes them: with "\" under the first two roots.
    EXPECT_TRUE(matcher.SkipsKey(HKEY_LOCAL_MACHINE, L"Software", L"vendor"));
    // The reverse of the "VendorX" case: a name shorter than the listed one must not match either.
    EXPECT_FALSE(matcher.SkipsKey(HKEY_LOCAL_MACHINE, L"Software", L"Vendo"));
    EXPECT_TRUE(matcher.SkipsKey(HKEY_CURRENT_USER, L"\\Software", L"Ignored"));
    EXPECT_TRUE(matcher.SkipsKey(HKEY_USERS, sidPath, L"Ignored"));
    // Only some keys below the SID are listed. Skipping the SID key itself would lose everything
    // else under it.
    EXPECT_FALSE(matcher.SkipsKey(HKEY_USERS, L"", kSid));
    EXPECT_TRUE(matcher.SkipsValue(HKEY_CURRENT_USER, L"\\Software\\App", L"path"));
    // Listed as HKCU\Software\App with an empty name, reached here through HKEY_USERS.
    EXPECT_TRUE(matcher.SkipsValue(HKEY_USERS, sidPath + L"\\App", L""));
    EXPECT_FALSE(matcher.SkipsValue(HKEY_CURRENT_USER, L"\\Software\\App", L"Other"));
    // A finding's key by its parts.
    EXPECT_TRUE(matcher.IgnoresFinding({{HKEY_USERS, sidPath + L"\\App"}, {}, L"Path", L""}));
    // A finding's path may start with a backslash under HKEY_LOCAL_MACHINE too, unlike the
    // "Software" passed to SkipsKey above; it must still fall below the listed Vendor key.
    EXPECT_TRUE(
        matcher.IgnoresFinding({{HKEY_LOCAL_MACHINE, L"\\Software\\Vendor\\X"}, {}, L"N", L""}));
    EXPECT_FALSE(
        matcher.IgnoresFinding({{HKEY_LOCAL_MACHINE, L"\\Software\\X"}, {}, L"Path", L""}));

    // A whole root on the list: the scan does not even open its start key.
    TIgnoreList roots(kSid);
    roots.AddKey(L"HKCU");
    TIgnoreMatcher rootMatcher(roots);
    // An empty parent path with an empty name asks about the root itself.
    EXPECT_TRUE(rootMatcher.SkipsKey(HKEY_CURRENT_USER, L"", L""));
    // Listing HKCU hides this one SID under HKEY_USERS; the other users' keys, such as .DEFAULT,
    // are still walked.
    EXPECT_TRUE(rootMatcher.SkipsKey(HKEY_USERS, L"", kSid));
    EXPECT_FALSE(rootMatcher.SkipsKey(HKEY_USERS, L"", L".DEFAULT"));
}

TEST(IgnoreList, EachEntryOnce) {
    TIgnoreList list(kSid);
    const scan::TFinding finding{{HKEY_CURRENT_USER, L"\\Software\\App"}, {}, L"Path", L""};
    struct TCase {
        const char* What;
        TAddOutcome Outcome;
        TAddOutcome Expected;
    };
    // The adds run while this list is built, and braces evaluate their items from left to right.
    // Each outcome therefore depends on the rows above it, so moving a row can change what is
    // expected.
    const std::vector<TCase> cases = {
        {"a finding's value", list.AddFindingValue(finding), TAddOutcome::aoAdded},
        {"the same value in another case", list.AddValue(L"HKCU\\software\\app", L"PATH"),
         TAddOutcome::aoPresent},
        {"the same value under HKU\\SID",
         list.AddValue(L"HKEY_USERS\\" + kSid + L"\\Software\\App", L"Path"),
         TAddOutcome::aoPresent},
        {"a finding's key", list.AddFindingKey(finding), TAddOutcome::aoAdded},
        {"the same key again", list.AddKey(L"HKEY_CURRENT_USER\\Software\\APP"),
         TAddOutcome::aoPresent},
        {"a key of another root", list.AddKey(L"HKEY_CLASSES_ROOT\\x"), TAddOutcome::aoRefused},
        {"no root at all", list.AddKey(L"Software\\x"), TAddOutcome::aoRefused},
        {"a finding of another root",
         list.AddFindingKey({{HKEY_CLASSES_ROOT, L"\\x"}, {}, L"", L""}), TAddOutcome::aoRefused},
        {"a lone surrogate in a name", list.AddValue(L"HKCU\\A", L"x\xD800"),
         TAddOutcome::aoRefused},
        {"a lone surrogate in a key", list.AddKey(L"HKCU\\\xDC00"), TAddOutcome::aoRefused},
        {"a pair is fine", list.AddValue(L"HKLM\\\xD83D\xDE00", L"\xD83D\xDE00"),
         TAddOutcome::aoAdded},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(c.Outcome, c.Expected);
    }
    // Keys first, in the full root names; then values in the order added.
    const std::vector<ignore::TIgnoreEntry>& entries = list.Entries();
    // Three rows above expect aoAdded. The finding's key was added after its value but stands at
    // 0, which puts "Path" at 1 and the surrogate pair at 2.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Kind, ignore::TIgnoreKind::ikKey);
    EXPECT_EQ(entries[0].Key, L"HKEY_CURRENT_USER\\Software\\App");
    EXPECT_EQ(entries[2].Key, L"HKEY_LOCAL_MACHINE\\\xD83D\xDE00");
    // Indices may come unsorted, repeated or past the end: 0 and 2 go, the second 2 and the 7
    // change nothing, and "Path" stays.
    list.Remove({2, 0, 2, 7});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, L"Path");
    // What left can come back; what stayed is still there. A key added after
    // values still goes before them.
    EXPECT_EQ(list.AddValue(L"HKU\\" + kSid + L"\\software\\APP", L"path"), TAddOutcome::aoPresent);
    // Removed above, so it must count as new; a duplicate check that still remembered it would
    // answer aoPresent.
    EXPECT_EQ(list.AddKey(L"HKCU\\Software\\App"), TAddOutcome::aoAdded);
    EXPECT_EQ(list.AddValue(L"HKLM\\\xD83D\xDE00", L"\xD83D\xDE00"), TAddOutcome::aoAdded);
    EXPECT_EQ(list.AddKey(L"HKLM\\Software\\Later"), TAddOutcome::aoAdded);
    const std::vector<ignore::TIgnoreEntry>& again = list.Entries();
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[0].Key, L"HKEY_CURRENT_USER\\Software\\App");
    EXPECT_EQ(again[1].Key, L"HKEY_LOCAL_MACHINE\\Software\\Later");
    EXPECT_EQ(again[2].Name, L"Path");
    EXPECT_EQ(again[3].Name, L"\xD83D\xDE00");
    list.Clear();
    EXPECT_TRUE(list.Empty());
    // Clear must forget the known entries as well, or this would be aoPresent.
    EXPECT_EQ(list.AddKey(L"HKCU\\Software\\App"), TAddOutcome::aoAdded);
}

TEST(KeyAddress, Conversions) {
    struct TCase {
        scan::TRegistryKey FindingKey;
        std::optional<std::wstring> Address;
    };
    // The path's leading backslash becomes the separator and is not doubled. "A: B" must stay
    // whole although captions put the same ": " between root and path. Other roots and a null root
    // have no address.
    const std::vector<TCase> findings = {
        {{HKEY_CURRENT_USER, L"\\Software\\App"}, L"HKEY_CURRENT_USER\\Software\\App"},
        {{HKEY_LOCAL_MACHINE, L"\\Software\\X"}, L"HKEY_LOCAL_MACHINE\\Software\\X"},
        {{HKEY_USERS, L"\\.DEFAULT\\Control Panel"}, L"HKEY_USERS\\.DEFAULT\\Control Panel"},
        {{HKEY_CURRENT_USER, L"\\Software\\A: B"}, L"HKEY_CURRENT_USER\\Software\\A: B"},
        {{HKEY_CLASSES_ROOT, L"\\x"}, std::nullopt},
        {{nullptr, L"\\Software"}, std::nullopt},
    };
    for (const TCase& c : findings) {
        SCOPED_TRACE(Narrow(c.FindingKey.Path));
        const std::optional<ignore::TKeyAddress> address = ignore::AddressOfKey(c.FindingKey);
        // Wrapping the text in an optional gives both branches one type, so a missing address
        // equals only an expected nullopt.
        EXPECT_EQ(address ? std::optional(ignore::FormatKeyAddress(*address)) : std::nullopt,
                  c.Address);
    }
    struct TParse {
        std::wstring Address;
        HKEY Root;  // nullptr: refused
        std::wstring Path;
    };
    // A root may stand alone or with a trailing backslash, both giving an empty path. Its name
    // must end at a backslash or at the end of the text, which refuses "HKEY_CURRENT_USERX".
    const std::vector<TParse> parses = {
        {L"HKCU\\Software", HKEY_CURRENT_USER, L"Software"},
        {L"hklm", HKEY_LOCAL_MACHINE, L""},
        {L"HKEY_USERS\\", HKEY_USERS, L""},
        {L"Hku\\S-1\\x", HKEY_USERS, L"S-1\\x"},
        {L"HKCR\\x", nullptr, L""},
        {L"HKEY_CURRENT_USERX\\a", nullptr, L""},
        {L"", nullptr, L""},
    };
    for (const TParse& c : parses) {
        SCOPED_TRACE(Narrow(c.Address));
        const std::optional<ignore::TKeyAddress> key = ignore::ParseKeyAddress(c.Address);
        EXPECT_EQ(key ? key->Root : nullptr, c.Root);
        // Refused addresses have no path to compare; their Path column is unused.
        if (key) {
            EXPECT_EQ(key->Path, c.Path);
        }
    }
}

}  // namespace
