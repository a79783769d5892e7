// The program's string table (STRINGTABLE resources) in the user's
// language: which languages the table holds, which of them the user reads,
// one string in one language, and the numbered form of a sentence with parts.
//
// A language's strings are a block of the table per LANGID (one LANGUAGE
// statement of the resource script). The neutral block (LANG_NEUTRAL)
// holds English, the language every id has.
//
// Error model: nothing throws but std::bad_alloc. A string the table does
// not hold in a language reads as nothing (std::nullopt); a language the
// system cannot name is passed over.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// The languages the table's block holding `id` is written in, in the
// order of the resources.
std::vector<LANGID> StringTableLanguages(HMODULE module, UINT id);

// The user's UI languages, most preferred first, as locale names ("de-AT"):
// GetUserPreferredUILanguages, or GetUserDefaultUILanguage's alone.
std::vector<std::wstring> UserUILanguages();

// The first of `preferred` (locale names) that `shipped` holds: the
// language itself, else a block of the same language for another country
// written in the same script (de-AT reads de-DE's strings, zh-SG zh-CN's;
// zh-TW, written in Traditional characters, does not read zh-CN's);
// LANG_NEUTRAL (English) for an English one or when none matches.
LANGID ChooseLanguage(const std::vector<std::wstring>& preferred,
                      const std::vector<LANGID>& shipped);

// String `id` of the table in exactly `language`.
std::optional<std::wstring> LoadTableString(HMODULE module, UINT id, LANGID language);

// `pattern` with %1 to %9 replaced by the arguments (FormatMessage's
// numbered form, without its width and printf parts) and %% by %. Any
// other % stays as it is, and so does a number with no argument; the
// arguments are put in as they are, whatever they hold.
std::wstring FormatNumbered(std::wstring_view pattern,
                            const std::vector<std::wstring_view>& arguments);

}  // namespace win32
