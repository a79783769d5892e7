// The window's texts: the string table in every language it holds, the
// choice of language, the plural rules and the numbered parts of a sentence.
#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <set>

#include "base/app_error.h"
#include "scan/registry_cursor.h"
#include "support/scratch.h"
#include "ui/AboutUnit.h"
#include "ui/BackupsUnit.h"
#include "ui/IgnoreListUnit.h"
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
            // A string block is named by its number, carried in the pointer itself; a resource
            // with a real name has no such number and is passed over.
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::vector<UINT>*>(param)->push_back(
                    static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&blocks));
    // Block n holds the ids (n - 1) * 16 to n * 16 - 1, so block 7 holds 96 to 111. The blocks are
    // listed for all languages together; an id that `language` does not hold loads as nothing and
    // stays out of the map.
    for (const UINT block : blocks)
        for (UINT id = (block - 1) * 16; id < block * 16; ++id)
            if (auto text = win32::LoadTableString(module, id, language)) table[id] = *text;
    return table;
}

// The English texts are the table's neutral block, so this is 0 and not a LANG_ENGLISH id. Each
// constant below must equal the LANGID of its block, country included, since texts are looked up
// by it.
constexpr LANGID kEnglish = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
constexpr LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
constexpr LANGID kFrench = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
constexpr LANGID kSpanish = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN);
constexpr LANGID kRussian = MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA);
constexpr LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN);
constexpr LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// The counted sentences by their first ids (ui/TextIds.h marks them
// "counted"): each a block of four ids, one per plural form.
constexpr UINT kCounted[] = {IDS_BACKUPS_BINARY,        IDS_REMOVE_QUESTION,
                             IDS_REMOVE_LEFT,           IDS_REMOVE_ONLY_PROTECTED,
                             IDS_REMOVE_PROTECTED_STAY, IDS_RESTORE_CONFLICTS,
                             IDS_RESTORE_RESTORED,      IDS_RESTORE_LEFT,
                             IDS_RESTORE_FAILED,        IDS_STATUS_FOLDER_ROWS};

// Gives the first id of the block that `id` falls in, whichever form it is: first to first + 3
// belong to the sentence, first + 4 does not.
std::optional<UINT> CountedSentenceOf(UINT id) {
    for (const UINT first : kCounted)
        if (id >= first && id < first + 4) return first;
    return std::nullopt;
}

// The languages any block of the table is written in.
std::set<LANGID> Languages() {
    // The ids come from the neutral table, so a language is found through a block that also holds
    // a neutral text; the set keeps each language once.
    std::set<LANGID> languages;
    for (const auto& [id, text] : TableOf(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)))
        for (const LANGID language : win32::StringTableLanguages(::GetModuleHandleW(nullptr), id))
            languages.insert(language);
    return languages;
}

// A multiset lets a translation put the parts in another order but makes it use each as often. "%2
// of %1 %%1" gives %1 and %2: the doubled percent is stepped over whole, or its 1 would be read as
// a part.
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
    // Stops at the first mark: "A && &B" passes the doubled &, which shows as one plain &, and
    // gives B. An & at the very end marks nothing.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'&') {
            if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towupper(text[i + 1]));
            ++i;
        }
    return std::nullopt;
}

// The access keys of `texts` are each one character at most once.
void ExpectUniqueAccessKeys(const std::vector<std::wstring>& texts, const char* where) {
    // Keeps the first text of each key, which emplace leaves in place when the key comes again, so
    // that a clash can name both.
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
    // Items are read by position because one that opens a submenu need not have an id. Separators
    // have no text and drop out; submenus are not entered, so each menu is judged on its own.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = L"";
        if (::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION) > 0)
            texts.emplace_back(text);
    }
    return texts;
}

TEST(Texts, EveryLanguageHoldsEveryTextWithTheSamePlaceholders) {
    // Each language is held against the English table in both directions: what English has must be
    // there, and an id that a language has must be known.
    const std::map<UINT, std::wstring> english = TableOf(kEnglish);
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(Narrow(english.at(IDS_START)), "Start");
    for (const LANGID language : Languages()) {
        SCOPED_TRACE("language " + std::to_string(language));
        const std::map<UINT, std::wstring> table = TableOf(language);
        for (const auto& [id, text] : english) {
            // Counted sentences are checked below by form, since a language may have fewer or more
            // forms than English.
            if (CountedSentenceOf(id)) continue;
            const auto found = table.find(id);
            if (found == table.end()) {
                ADD_FAILURE() << "no text " << id << " (if it is counted, list it in kCounted)";
                continue;
            }
            EXPECT_EQ(Placeholders(found->second), Placeholders(text)) << "text " << id;
        }
        // A counted sentence has one form per plural form of the language,
        // and no more.
        for (const UINT first : kCounted)
            for (int form = 0; form < 4; ++form) {
                // Forms are numbered from 0 and sit at first + form: Russian with 3 forms must
                // fill first to first + 2 and leave first + 3 empty, Japanese with 1 must fill
                // first alone.
                const auto found = table.find(first + form);
                if (form >= ui::PluralForms(language)) {
                    EXPECT_TRUE(found == table.end()) << "text " << first << " has a form " << form;
                } else if (found == table.end()) {
                    ADD_FAILURE() << "text " << first << " lacks its form " << form;
                } else {
                    // Compared with English form 0, because a third form, as in Russian, has no
                    // English counterpart.
                    EXPECT_EQ(Placeholders(found->second), Placeholders(english.at(first)))
                        << "text " << first << ", form " << form;
                }
            }
        // Finds a text that a translation holds and English does not. Counted ids are let through,
        // as the loop above has judged them.
        for (const auto& [id, text] : table)
            EXPECT_TRUE(english.count(id) || CountedSentenceOf(id))
                << "text " << id << " is not in English";
    }
}

// The texts of a window's buttons and labels (any depth below it), which
// show an access key.
std::vector<std::wstring> ControlTexts(HWND window) {
    std::vector<std::wstring> texts;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t name[32] = L"", text[256] = L"";
            ::GetClassNameW(child, name, 32);
            // A label with SS_NOPREFIX shows & as it is, so it has no access key. Buttons count
            // whatever their kind, and hidden controls count too.
            const bool label = ::lstrcmpiW(name, WC_STATICW) == 0 &&
                               !(::GetWindowLongW(child, GWL_STYLE) & SS_NOPREFIX);
            if ((label || ::lstrcmpiW(name, WC_BUTTONW) == 0) &&
                ::GetWindowTextW(child, text, 256) > 0)
                reinterpret_cast<std::vector<std::wstring>*>(param)->emplace_back(text);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

TEST(Texts, AccessKeysAreUniqueInEachMenuAndWindowInEveryLanguage) {
    // The language is shared state that outlives the test, so it is put back at the end. Each
    // round sets it before making its windows and destroys them with the round, so none is carried
    // over into another language.
    const LANGID before = ui::TextLanguage();
    test_support::TScratchFolder folder(L"TextsAccessKeys");
    scan::TRegistryCursor registry;
    for (const LANGID language : Languages()) {
        SCOPED_TRACE("language " + std::to_string(language));
        ui::SetTextLanguage(language);
        ui_test_support::TTestApplication app;
        ui::TMainForm form(app, folder.PathOf(L"ignore.json"));
        form.Create();
        const HMENU bar = ::GetMenu(form.Handle());
        ASSERT_NE(bar, nullptr);
        ExpectUniqueAccessKeys(MenuTexts(bar), "the menu bar");
        // An entry of the bar without a drop-down gives null and is passed over. Each drop-down is
        // checked alone, so one key may serve in two of them.
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
            if (const HMENU sub = ::GetSubMenu(bar, i))
                ExpectUniqueAccessKeys(MenuTexts(sub), "a drop-down menu");
        // The list's context menu is made as it opens, from these texts.
        std::vector<std::wstring> context;
        // An id added to that menu must be added here as well, or its key goes unchecked.
        for (const UINT id : {IDS_CONTEXT_REMOVE, IDS_CONTEXT_COPY, IDS_CONTEXT_IGNORE_VALUE,
                              IDS_CONTEXT_IGNORE_KEY, IDS_CONTEXT_OPEN_IN_REGEDIT})
            context.push_back(ui::Text(id));
        ExpectUniqueAccessKeys(context, "the list's context menu");

        ExpectUniqueAccessKeys(ControlTexts(form.Handle()), "the main window");
        const ui::TBackupsForm backups(app, form.Handle(), registry, folder.PathOf(L"Backups"),
                                       form.ScanWindow());
        // An empty list would pass the uniqueness check without testing anything.
        EXPECT_FALSE(ControlTexts(backups.Handle()).empty());
        ExpectUniqueAccessKeys(ControlTexts(backups.Handle()), "the Backups window");
        const ui::TIgnoreListForm ignored(app, form.Handle(), folder.PathOf(L"ignore.json"));
        ExpectUniqueAccessKeys(ControlTexts(ignored.Handle()), "the Ignore List window");
        const ui::TAboutForm about(app, form.Handle());
        ExpectUniqueAccessKeys(ControlTexts(about.Handle()), "the About box");
    }
    ui::SetTextLanguage(before);
}

// The words Windows itself uses in each language for what the texts name,
// each in one text of the language (spelled as the sentence has it).
TEST(Texts, TranslationsNameWindowsThingsAsWindowsDoes) {
    struct TCase {
        LANGID Language;
        UINT Id;
        const wchar_t* Word;
    };
    // The words are matched exactly, capitals and & included, so "&Einstellungen" fixes the access
    // key E along with the word. A word may stand anywhere in its text.
    const TCase cases[] = {
        {kGerman, IDS_CONTEXT_OPEN_IN_REGEDIT, L"Registrierungs-Editor"},
        {kGerman, IDS_BACKUPS_ASK_RECYCLE, L"Papierkorb"},
        {kGerman, IDS_MENU_SETTINGS, L"&Einstellungen"},
        {kFrench, IDS_CONTEXT_OPEN_IN_REGEDIT, L"Éditeur du Registre"},
        {kFrench, IDS_BACKUPS_ASK_RECYCLE, L"Corbeille"},
        {kFrench, IDS_MENU_SETTINGS, L"&Paramètres"},
        {kSpanish, IDS_CONTEXT_OPEN_IN_REGEDIT, L"Editor del Registro"},
        {kSpanish, IDS_BACKUPS_ASK_RECYCLE, L"Papelera de reciclaje"},
        {kSpanish, IDS_MENU_SETTINGS, L"&Configuración"},
        {kRussian, IDS_CONTEXT_OPEN_IN_REGEDIT, L"редакторе реестра"},  // prepositional
        {kRussian, IDS_BACKUPS_ASK_RECYCLE, L"корзину"},                // accusative
        {kRussian, IDS_MENU_SETTINGS, L"&Параметры"},
        {kJapanese, IDS_CONTEXT_OPEN_IN_REGEDIT, L"レジストリ エディター"},
        {kJapanese, IDS_BACKUPS_ASK_RECYCLE, L"ごみ箱"},
        {kJapanese, IDS_MENU_SETTINGS, L"設定(&S)"},
        {kChinese, IDS_CONTEXT_OPEN_IN_REGEDIT, L"注册表编辑器"},
        {kChinese, IDS_BACKUPS_ASK_RECYCLE, L"回收站"},
        {kChinese, IDS_MENU_SETTINGS, L"设置(&S)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.Language) + ", text " + std::to_string(c.Id));
        const std::optional<std::wstring> text =
            win32::LoadTableString(::GetModuleHandleW(nullptr), c.Id, c.Language);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find(c.Word), std::wstring::npos) << Narrow(*text);
    }
}

// An error's text ends in one full stop as the error box shows it, whether
// the language writes it or the box adds it.
TEST(Texts, ErrorTextsEndInOneFullStop) {
    const auto stop = [](wchar_t c) { return c == L'.' || c == L'\u3002'; };
    for (const LANGID language : Languages())
        for (const UINT id :
             {IDS_REGEDIT_NO_WINDOWS_FOLDER, IDS_REGEDIT_CANNOT_SAVE,
              IDS_REGEDIT_CANNOT_SAVE_BECAUSE, IDS_CLIPBOARD_NO_MEMORY, IDS_CLIPBOARD_CANNOT_OPEN,
              IDS_CLIPBOARD_CANNOT_PLACE, IDS_UNKNOWN_ERROR}) {
            const std::wstring shown = base::WithFullStop(
                win32::LoadTableString(::GetModuleHandleW(nullptr), id, language).value_or(L""));
            // This comes first because the next check reads the last character but one. Both stops
            // count alike there, so a Japanese text with its own U+3002 must not gain a second
            // stop.
            ASSERT_GE(shown.size(), 2u);
            EXPECT_TRUE(stop(shown.back()) && !stop(shown[shown.size() - 2]))
                << "language " << language << ", text " << id << ": " << Narrow(shown);
        }
}

TEST(Texts, TheLanguageIsTheFirstPreferredOneShippedOrOneOfTheSameScript) {
    const std::vector<LANGID> shipped =
        win32::StringTableLanguages(::GetModuleHandleW(nullptr), IDS_START);
    // Compared as sets, since the order of the list does not matter here. A language added to the
    // table must be added to this set too.
    EXPECT_EQ(
        std::set<LANGID>(shipped.begin(), shipped.end()),
        (std::set<LANGID>{kEnglish, kGerman, kFrench, kSpanish, kRussian, kJapanese, kChinese}));
    struct TCase {
        std::vector<std::wstring> Preferred;
        LANGID Chosen;
    };
    // The preferences are tried in order: there is no Portuguese for pt-BR, so fr-CA gives French;
    // en-GB takes the neutral block and de-DE is not reached. zh-TW must not fall to Simplified
    // Chinese, so ja-JP after it decides, and with nothing after it the choice is English.
    const TCase cases[] = {
        {{L"de-DE", L"fr-FR"}, kGerman},
        {{L"de-AT"}, kGerman},  // another country's German
        {{L"de-CH"}, kGerman},
        {{L"pt-BR", L"fr-CA"}, kFrench},  // the first one shipped
        {{L"es-MX"}, kSpanish},
        {{L"ru-UA"}, kRussian},
        {{L"ja"}, kJapanese},
        {{L"zh-CN"}, kChinese},
        {{L"zh-SG"}, kChinese},  // Simplified too
        {{L"zh-Hans"}, kChinese},
        {{L"zh-TW"}, kEnglish},  // written in Traditional characters
        {{L"zh-HK"}, kEnglish},
        {{L"zh-Hant"}, kEnglish},
        {{L"zh-TW", L"ja-JP"}, kJapanese},
        {{L"en-GB", L"de-DE"}, kEnglish},  // English is the neutral block
        {{L"pt-BR"}, kEnglish},
        {{L"not a language"}, kEnglish},
        {{}, kEnglish},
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
    // Each pair is a count and the index of its form. Russian goes by the last digits: 21 and 121
    // take form 0 like 1, and 22 takes form 1 like 2, but 11, 12, 14, 111 and 112 take form 2. In
    // Polish 21 takes form 2, as form 0 is for 1 itself. French puts 0 with 1.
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

// A counted sentence as the window shows it: the form the count takes in
// the language, from the language's block.
TEST(Texts, ACountedSentenceTakesTheFormOfItsCount) {
    struct TCase {
        LANGID Language;
        uint64_t Count;
        const wchar_t* Text;
    };
    // The Russian rows go through all three forms: 21 takes form 0, 3 takes form 1 and 12 takes
    // form 2. Forms 0 and 2 are spelled alike in this sentence. French 0 takes the singular.
    const TCase cases[] = {
        {kEnglish, 1, L"(binary, 1 bytes)"},  // as the program has always said it
        {kGerman, 1, L"(binär, 1 Byte)"},       {kGerman, 2, L"(binär, 2 Bytes)"},
        {kFrench, 0, L"(binaire, 0 octet)"},    {kFrench, 2, L"(binaire, 2 octets)"},
        {kRussian, 21, L"(двоичный, 21 байт)"}, {kRussian, 3, L"(двоичный, 3 байта)"},
        {kRussian, 12, L"(двоичный, 12 байт)"}, {kJapanese, 2, L"(バイナリ、2 バイト)"},
        {kChinese, 1, L"(二进制，1 字节)"},
    };
    const LANGID before = ui::TextLanguage();
    for (const TCase& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.Language) + ", " + std::to_string(c.Count));
        ui::SetTextLanguage(c.Language);
        // The block's first id is passed, whatever the count; the count picks the form and also
        // fills in the number.
        EXPECT_EQ(Narrow(ui::CountedText(IDS_BACKUPS_BINARY, c.Count)), Narrow(c.Text));
    }
    ui::SetTextLanguage(before);
}

TEST(Texts, NumberedPartsGoWhereTheSentencePutsThem) {
    struct TCase {
        const wchar_t* Pattern;
        std::vector<std::wstring_view> Arguments;
        const char* Out;
    };
    // A % with a digit from 1 to 9 is replaced when there is an argument for it, and %% becomes
    // one percent; the rest stays as written. Arguments are not searched in turn, so the %2 and %%
    // inside one come out untouched.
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
    // A part is taken by its length and not up to a null. The 3 is given on both sides because a
    // bare literal would end at the a.
    EXPECT_EQ(win32::FormatNumbered(L"%1", {std::wstring_view(L"a\0b", 3)}),
              std::wstring(L"a\0b", 3));
}

TEST(Texts, AnIdTheTableDoesNotHoldReadsAsNothing) {
    // The loader returns no value for a missing text, while ui::Text turns the same id into an
    // empty string.
    EXPECT_FALSE(win32::LoadTableString(::GetModuleHandleW(nullptr), 64999, kEnglish));
    EXPECT_EQ(ui::Text(64999), L"");
    // An id that exists still loads as nothing in a language without a block: the loader does not
    // fall back to English, which lets the tests above see a gap in a translation.
    EXPECT_FALSE(win32::LoadTableString(::GetModuleHandleW(nullptr), IDS_START,
                                        MAKELANGID(LANG_KONKANI, SUBLANG_DEFAULT)));
}

}  // namespace
