// The window's texts: the string table in every language it holds, the
// choice of language, the plural rules and the numbered parts of a sentence.
#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <set>

#include "support/scratch.h"
#include "ui/MainUnit.h"
#include "ui/PluralRule.h"
#include "ui/Texts.h"
#include "ui_test_support.h"
#include "win32/string_table.h"

namespace {

using test_support::Narrow;

// Every id of a language's string table.
std::map<UINT, std::wstring> TableOf(LANGID language) {
    std::map<UINT, std::wstring> table;
    const HMODULE module = ::GetModuleHandleW(nullptr);
    std::vector<UINT> blocks;
    ::EnumResourceNamesW(
        module, RT_STRING,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::vector<UINT>*>(param)->push_back(
                    static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&blocks));
    for (const UINT block : blocks)
        for (UINT id = (block - 1) * 16; id < block * 16; ++id)
            if (auto text = win32::LoadTableString(module, id, language)) table[id] = *text;
    return table;
}

// The languages any block of the table is written in.
std::set<LANGID> Languages() {
    std::set<LANGID> languages;
    for (const auto& [id, text] : TableOf(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)))
        for (const LANGID language : win32::StringTableLanguages(::GetModuleHandleW(nullptr), id))
            languages.insert(language);
    return languages;
}

std::multiset<std::wstring> Placeholders(const std::wstring& text) {
    std::multiset<std::wstring> found;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'%') continue;
        if (text[i + 1] == L'%') {
            ++i;
            continue;
        }
        if (text[i + 1] >= L'1' && text[i + 1] <= L'9') found.insert(text.substr(i, 2));
    }
    return found;
}

// The access key of a menu text (the character after a lone &), upper-cased.
std::optional<wchar_t> AccessKey(const std::wstring& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'&') {
            if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towupper(text[i + 1]));
            ++i;
        }
    return std::nullopt;
}

// The access keys of `texts` are each one character at most once.
void ExpectUniqueAccessKeys(const std::vector<std::wstring>& texts, const char* where) {
    std::map<wchar_t, std::wstring> seen;
    for (const std::wstring& text : texts) {
        const std::optional<wchar_t> key = AccessKey(text);
        if (!key) continue;
        const auto [at, added] = seen.emplace(*key, text);
        EXPECT_TRUE(added) << where << ": \"" << Narrow(text) << "\" and \"" << Narrow(at->second)
                           << "\" share their access key";
    }
}

std::vector<std::wstring> MenuTexts(HMENU menu) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = L"";
        if (::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION) > 0)
            texts.emplace_back(text);
    }
    return texts;
}

TEST(Texts, EveryLanguageHoldsEveryTextWithTheSamePlaceholders) {
    const std::map<UINT, std::wstring> english = TableOf(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(Narrow(english.at(IDS_START)), "Start");
    for (const LANGID language : Languages()) {
        SCOPED_TRACE("language " + std::to_string(language));
        const std::map<UINT, std::wstring> table = TableOf(language);
        for (const auto& [id, text] : english) {
            const auto found = table.find(id);
            if (found == table.end()) {
                ADD_FAILURE() << "no text " << id;
                continue;
            }
            EXPECT_EQ(Placeholders(found->second), Placeholders(text)) << "text " << id;
        }
        for (const auto& [id, text] : table)
            EXPECT_TRUE(english.count(id)) << "text " << id << " is not in English";
    }
}

TEST(Texts, AccessKeysAreUniqueInEachMenuInEveryLanguage) {
    const LANGID before = ui::TextLanguage();
    for (const LANGID language : Languages()) {
        SCOPED_TRACE("language " + std::to_string(language));
        ui::SetTextLanguage(language);
        ui_test_support::TTestApplication app;
        ui::TMainForm form(app);
        form.Create();
        const HMENU bar = ::GetMenu(form.Handle());
        ASSERT_NE(bar, nullptr);
        ExpectUniqueAccessKeys(MenuTexts(bar), "the menu bar");
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
            if (const HMENU sub = ::GetSubMenu(bar, i))
                ExpectUniqueAccessKeys(MenuTexts(sub), "a drop-down menu");
        // The list's context menu is made as it opens, from these texts.
        std::vector<std::wstring> context;
        for (const UINT id : {IDS_CONTEXT_REMOVE, IDS_CONTEXT_COPY, IDS_CONTEXT_IGNORE_VALUE,
                              IDS_CONTEXT_IGNORE_KEY, IDS_CONTEXT_OPEN_IN_REGEDIT})
            context.push_back(ui::Text(id));
        ExpectUniqueAccessKeys(context, "the list's context menu");
    }
    ui::SetTextLanguage(before);
}

TEST(Texts, TheLanguageIsTheFirstPreferredOneShippedOrItsNeutralOne) {
    const LANGID english = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    const LANGID german = MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL);
    const LANGID french = MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL);
    const LANGID chinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
    const std::vector<LANGID> shipped{english, german, french, chinese};
    struct TCase {
        std::vector<std::wstring> Preferred;
        LANGID Chosen;
    };
    const TCase cases[] = {
        {{L"de-AT"}, german},  {{L"de-DE", L"fr-FR"}, german},  {{L"pt-BR", L"fr-CA"}, french},
        {{L"zh-CN"}, chinese}, {{L"en-GB", L"de-DE"}, english},  // English is the neutral block
        {{L"pt-BR"}, english}, {{L"not a language"}, english},  {{}, english},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Preferred.empty() ? std::string("none") : Narrow(c.Preferred[0]));
        EXPECT_EQ(win32::ChooseLanguage(c.Preferred, shipped), c.Chosen);
    }
}

TEST(Texts, PluralFormsFollowEachLanguagesRule) {
    struct TCase {
        LANGID Language;
        int Forms;
        std::vector<std::pair<uint64_t, int>> Counts;
    };
    const TCase cases[] = {
        {MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), 2, {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
        {MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL), 2, {{0, 1}, {1, 0}, {5, 1}}},
        {MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL), 2, {{0, 1}, {1, 0}, {2, 1}}},
        {MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL), 2, {{0, 0}, {1, 0}, {2, 1}, {100, 1}}},
        {MAKELANGID(LANG_RUSSIAN, SUBLANG_NEUTRAL),
         3,
         {{0, 2},
          {1, 0},
          {2, 1},
          {4, 1},
          {5, 2},
          {11, 2},
          {12, 2},
          {14, 2},
          {21, 0},
          {22, 1},
          {25, 2},
          {111, 2},
          {112, 2},
          {121, 0},
          {1001, 0}}},
        {MAKELANGID(LANG_POLISH, SUBLANG_NEUTRAL),
         3,
         {{0, 2}, {1, 0}, {2, 1}, {5, 2}, {12, 2}, {21, 2}, {22, 1}, {112, 2}}},
        {MAKELANGID(LANG_JAPANESE, SUBLANG_NEUTRAL), 1, {{0, 0}, {1, 0}, {2, 0}}},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), 1, {{1, 0}, {7, 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.Language));
        EXPECT_EQ(ui::PluralForms(c.Language), c.Forms);
        for (const auto& [count, form] : c.Counts) {
            EXPECT_EQ(ui::PluralForm(c.Language, count), form) << count;
            EXPECT_LT(form, c.Forms);
        }
    }
}

TEST(Texts, NumberedPartsGoWhereTheSentencePutsThem) {
    struct TCase {
        const wchar_t* Pattern;
        std::vector<std::wstring_view> Arguments;
        const char* Out;
    };
    const TCase cases[] = {
        {L"%2 before %1", {L"a", L"b"}, "b before a"},
        {L"%1%1", {L"x"}, "xx"},
        {L"100%% of %1", {L"it"}, "100% of it"},
        {L"100%", {}, "100%"},
        {L"%3 has no part", {L"a"}, "%3 has no part"},
        {L"%n %0 %!", {L"a"}, "%n %0 %!"},  // FormatMessage's escapes are not taken
        {L"key %1", {L"C:\\%2 100%%"}, "key C:\\%2 100%%"},  // a part is put in as it is
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Pattern));
        EXPECT_EQ(Narrow(win32::FormatNumbered(c.Pattern, c.Arguments)), c.Out);
    }
    EXPECT_EQ(win32::FormatNumbered(L"%1", {std::wstring_view(L"a\0b", 3)}),
              std::wstring(L"a\0b", 3));
}

TEST(Texts, AnIdTheTableDoesNotHoldReadsAsNothing) {
    EXPECT_FALSE(win32::LoadTableString(::GetModuleHandleW(nullptr), 64999,
                                        MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)));
    EXPECT_EQ(ui::Text(64999), L"");
    EXPECT_FALSE(win32::LoadTableString(::GetModuleHandleW(nullptr), IDS_START,
                                        MAKELANGID(LANG_KONKANI, SUBLANG_DEFAULT)));
}

}  // namespace
