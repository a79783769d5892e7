#include "win32/string_table.h"

#include <algorithm>
#include <cwctype>

namespace win32 {
namespace {

// A string block holds the sixteen strings id & ~15 to id | 15, each a
// count of characters followed by that many characters.
LPCWSTR BlockName(UINT id) { return MAKEINTRESOURCEW(static_cast<WORD>((id >> 4) + 1)); }

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<LANGID>*>(param)->push_back(language);
    return TRUE;
}

// The language part of a locale name ("de" of "de-AT"), in lower case.
std::wstring LanguagePartOf(const std::wstring& name) {
    std::wstring language = name.substr(0, name.find_first_of(L"-_"));
    for (wchar_t& c : language) c = static_cast<wchar_t>(std::towlower(c));
    return language;
}

// The scripts a locale writes in ("Hani;Hans;"); empty where the system
// does not know the locale.
std::wstring ScriptsOf(const std::wstring& name) {
    wchar_t scripts[64] = L"";
    return ::GetLocaleInfoEx(name.c_str(), LOCALE_SSCRIPTS, scripts, 64) > 1 ? scripts
                                                                             : std::wstring();
}

std::wstring LocaleNameOf(LANGID language) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"";
    return ::LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0
               ? name
               : std::wstring();
}

}  // namespace

std::vector<LANGID> StringTableLanguages(HMODULE module, UINT id) {
    std::vector<LANGID> languages;
    ::EnumResourceLanguagesW(module, RT_STRING, BlockName(id), &AddLanguage,
                             reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

std::vector<std::wstring> UserUILanguages() {
    std::vector<std::wstring> names;
    ULONG count = 0, size = 0;
    if (::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        std::wstring buffer(size, L'\0');
        if (::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &size)) {
            // A list of names, each ending in NUL, the list in a second NUL.
            for (size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
                const size_t end = buffer.find(L'\0', at);
                names.push_back(buffer.substr(at, end - at));
                at = end + 1;
            }
        }
    }
    if (names.empty()) {
        wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"";
        if (::LCIDToLocaleName(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                               LOCALE_NAME_MAX_LENGTH, 0) > 0)
            names.emplace_back(name);
    }
    return names;
}

LANGID ChooseLanguage(const std::vector<std::wstring>& preferred,
                      const std::vector<LANGID>& shipped) {
    const LANGID english = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    for (const std::wstring& name : preferred) {
        const std::wstring language = LanguagePartOf(name);
        if (language == L"en") break;  // the neutral block's
        const LCID locale = ::LocaleNameToLCID(name.c_str(), 0);
        if (locale == 0) continue;
        if (std::find(shipped.begin(), shipped.end(), LANGIDFROMLCID(locale)) != shipped.end())
            return LANGIDFROMLCID(locale);
        // Another country's block of the language, where it is written in
        // the same script: zh-SG reads zh-CN's, zh-TW does not.
        const std::wstring scripts = ScriptsOf(name);
        if (scripts.empty()) continue;
        for (const LANGID block : shipped) {
            if (block == english) continue;
            const std::wstring blockName = LocaleNameOf(block);
            if (LanguagePartOf(blockName) == language && ScriptsOf(blockName) == scripts)
                return block;
        }
    }
    return english;
}

std::optional<std::wstring> LoadTableString(HMODULE module, UINT id, LANGID language) {
    // FindResourceEx falls back to another language where the block has
    // none in this one.
    const std::vector<LANGID> languages = StringTableLanguages(module, id);
    if (std::find(languages.begin(), languages.end(), language) == languages.end())
        return std::nullopt;
    const HRSRC found = ::FindResourceExW(module, RT_STRING, BlockName(id), language);
    if (found == nullptr) return std::nullopt;
    const HGLOBAL loaded = ::LoadResource(module, found);
    const auto* block = static_cast<const WCHAR*>(loaded ? ::LockResource(loaded) : nullptr);
    if (block == nullptr) return std::nullopt;
    const size_t size = ::SizeofResource(module, found) / sizeof(WCHAR);
    size_t at = 0;
    for (UINT index = 0; index < (id & 15); ++index) {
        if (at >= size) return std::nullopt;
        at += 1 + block[at];
    }
    if (at >= size || at + 1 + block[at] > size) return std::nullopt;
    // An id the script does not define is an empty string in its block.
    if (block[at] == 0) return std::nullopt;
    return std::wstring(block + at + 1, block[at]);
}

std::wstring FormatNumbered(std::wstring_view pattern,
                            const std::vector<std::wstring_view>& arguments) {
    std::wstring out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        if (c != L'%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const wchar_t next = pattern[i + 1];
        if (next == L'%') {
            out += L'%';
            ++i;
        } else if (next >= L'1' && next <= L'9' &&
                   static_cast<size_t>(next - L'1') < arguments.size()) {
            out += arguments[static_cast<size_t>(next - L'1')];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace win32
