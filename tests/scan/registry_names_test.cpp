#include "base/registry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/unique_handle.h"
#include "support/scratch.h"

namespace {

using test_support::Narrow;

// The comparison and its hash stand for CompareStringOrdinal's, which the
// registry's names follow: every code unit against its upper case and its
// neighbour, and names of several units.
TEST(RegistryNames, CompareAsCompareStringOrdinal) {
    const auto ordinal = [](std::wstring_view a, std::wstring_view b) {
        return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                      static_cast<int>(b.size()), TRUE) -
               CSTR_EQUAL;
    };
    int mismatches = 0;
    for (unsigned code = 0; code < 0x10000 && mismatches < 5; ++code) {
        const wchar_t c = static_cast<wchar_t>(code), next = static_cast<wchar_t>(code + 1);
        const wchar_t upper = base::RegistryUpcase(c);
        const std::wstring_view one(&c, 1), up(&upper, 1), after(&next, code < 0xFFFF ? 1 : 0);
        if (ordinal(one, up) != 0 || base::RegistryUpcase(upper) != upper ||
            base::CompareRegistryNames(one, after) != ordinal(one, after) ||
            base::HashRegistryName(one) != base::HashRegistryName(up)) {
            ADD_FAILURE() << "code unit " << code;
            ++mismatches;
        }
    }
    const std::vector<std::pair<std::wstring, std::wstring>> names = {
        {L"Software", L"SOFTWARE"},
        {L"Stra\u00DFe", L"STRASSE"},
        {L"\u00FCmlaut", L"\u00DCMLAUT"},
        {L"a", L"ab"},
        {L"", L""},
        {L"App\\X", L"app\\x"},
        {L"\u0131", L"I"},
        {L"\u017F", L"S"},
        {L"k", L"\u212A"},
    };
    for (const auto& [a, b] : names) {
        SCOPED_TRACE(Narrow(a) + " / " + Narrow(b));
        EXPECT_EQ(base::CompareRegistryNames(a, b), ordinal(a, b));
        EXPECT_EQ(base::CompareRegistryNames(b, a), ordinal(b, a));
        if (ordinal(a, b) == 0) {
            EXPECT_EQ(base::HashRegistryName(a), base::HashRegistryName(b));
        }
    }
}

// Names the registry takes for one and names it keeps apart, each pair
// asked of the comparison and of the registry itself: a value written under
// one name and read under the other, a key made under one name and opened
// under the other.
TEST(RegistryNames, SameAsTheRegistryTakesThem) {
    enum TAnswer { anSame, anApart, anAsTheSystem };
    struct TCase {
        std::wstring A, B;
        TAnswer Answer;
    };
    const std::vector<TCase> cases = {
        // Case alone, ASCII and beyond.
        {L"Software", L"SOFTWARE", anSame},
        {L"CurrentVersion", L"cURRENTvERSION", anSame},
        {L"\u00C4rger \u00F6de \u00FCber", L"\u00E4RGER \u00D6DE \u00DCBER", anSame},  // German
        {L"Stra\u00DFe", L"STRA\u00DFE", anSame},
        {L"\u03B1\u03B2\u03B3 \u03C3\u03AC", L"\u0391\u0392\u0393 \u03A3\u0386", anSame},  // Greek
        {L"\u041F\u0440\u0438\u0432\u0435\u0442 \u0451\u0436",
         L"\u043F\u0420\u0418\u0412\u0415\u0422 \u0401\u0416", anSame},  // Cyrillic
        {L"\uFF41\uFF42", L"\uFF21\uFF22", anSame},                      // full width
        // What the registry keeps apart: no locale's rules, no normalising,
        // code unit by code unit.
        {L"Stra\u00DFe", L"STRASSE", anApart},        // sharp s is no "SS"
        {L"\u00DF", L"\u1E9E", anApart},              // nor the capital sharp s
        {L"i", L"\u0130", anApart},                   // I with a dot is not i's
        {L"k", L"\u212A", anApart},                   // the Kelvin sign is no K
        {L"\u00E5", L"\u212B", anApart},              // nor the Angstrom sign an \u00C5
        {L"\u00C4", L"A\u0308", anApart},             // A and a combining diaeresis
        {L"\xD801\xDC28", L"\xD801\xDC00", anApart},  // Deseret: two code units each
        {L"App", L"App ", anApart},
        {L"App", L"Ap", anApart},
        {L"App1", L"App2", anApart},
        {L"", L"", anSame},
        {L"", L"a", anApart},
        // The dotless i and the long s are I and S in some of the system's
        // tables (Windows') and themselves in others (Wine's): the comparison
        // answers as the registry beside it does.
        {L"\u0131", L"I", anAsTheSystem},
        {L"\u017F", L"S", anAsTheSystem},
    };
    test_support::TScratchKey key(L"RegistryNames");
    int number = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.A) + " / " + Narrow(c.B));
        const bool same =
            c.Answer == anAsTheSystem ? base::SameRegistryName(c.A, c.B) : c.Answer == anSame;
        EXPECT_EQ(base::SameRegistryName(c.A, c.B), same);
        EXPECT_EQ(base::SameRegistryName(c.B, c.A), same);
        EXPECT_EQ(base::CompareRegistryNames(c.A, c.B) == 0, same);
        const int order = base::CompareRegistryNames(c.A, c.B);
        EXPECT_EQ(base::CompareRegistryNames(c.B, c.A), order < 0 ? 1 : (order > 0 ? -1 : 0));
        if (same) {
            EXPECT_EQ(base::HashRegistryName(c.A), base::HashRegistryName(c.B));
            EXPECT_EQ(base::HashRegistryName(c.A, 7), base::HashRegistryName(c.B, 7));
        }
        const base::TRegistryNameLess less;
        EXPECT_EQ(!less(c.A, c.B) && !less(c.B, c.A), same);
        // A list's sort orders them as the registry does, and texts the
        // registry takes for one by their code units: no two texts are equal.
        const int sorted = base::CompareNameTexts(c.A, c.B);
        EXPECT_EQ(sorted == 0, c.A == c.B);
        if (!same) {
            EXPECT_EQ(sorted, order);
        }

        // The registry's own answer.
        const std::wstring sub = L"Case" + std::to_wstring(++number);
        key.SetString(sub, c.A, L"data");
        EXPECT_EQ(key.ValueExists(sub, c.B), same) << "value";
        if (c.A.empty() || c.B.empty()) continue;  // a key's name is never empty
        key.CreateKey(sub + L"\\" + c.A);
        base::UniqueHkey opened;
        const LSTATUS rc = ::RegOpenKeyExW(HKEY_CURRENT_USER, key.PathOf(sub + L"\\" + c.B).c_str(),
                                           0, KEY_READ, opened.put());
        EXPECT_EQ(rc == ERROR_SUCCESS, same) << "key, " << rc;
    }
}

// One rule for a key path's leading backslash, whichever way.
TEST(RegistryNames, LeadingBackslash) {
    struct TCase {
        std::wstring_view Path;
        bool Has;
        std::wstring_view With, Without;
    };
    const std::vector<TCase> cases = {
        {L"", false, L"\\", L""},  // the root itself
        {L"\\", true, L"\\", L""},
        {L"Software", false, L"\\Software", L"Software"},
        {L"\\Software", true, L"\\Software", L"Software"},
        {L"Software\\App", false, L"\\Software\\App", L"Software\\App"},
        {L"\\Software\\App\\", true, L"\\Software\\App\\", L"Software\\App\\"},
        // Only the first backslash is the leading one.
        {L"\\\\Software", true, L"\\\\Software", L"\\Software"},
        {L"/Software", false, L"\\/Software", L"/Software"},
        {std::wstring_view(L"\\\0A", 3), true, std::wstring_view(L"\\\0A", 3),
         std::wstring_view(L"\0A", 2)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(std::wstring(c.Path)));
        EXPECT_EQ(base::HasLeadingBackslash(c.Path), c.Has);
        EXPECT_EQ(base::AddLeadingBackslash(c.Path), c.With);
        const std::wstring_view without = base::StripLeadingBackslash(c.Path);
        EXPECT_EQ(without, c.Without);
        EXPECT_EQ(without.data() + without.size(), c.Path.data() + c.Path.size());  // a view of it
        // Stripping undoes adding.
        EXPECT_EQ(base::StripLeadingBackslash(base::AddLeadingBackslash(c.Path)), c.Without);
    }
}

}  // namespace
