// The plural rules of the window's languages: how many forms a counted
// sentence has in a language, and which of them a count takes. The forms
// are numbered in the order the string table keeps them (ui/TextIds.h).
//
// Error model: none; a language without a rule of its own counts as
// English.
#pragma once

#include <windows.h>

#include <cstdint>

namespace ui {

// 1 (Japanese, Chinese), 2 (English, German, French, Spanish) or 3
// (Russian, Polish).
int PluralForms(LANGID language) noexcept;

// The form `count` takes, from 0 to PluralForms(language) - 1:
// English, German, Spanish: 0 for 1, 1 otherwise. French: 0 for 0 and 1,
// 1 otherwise. Russian: 0 for 1, 21, 31, ... (not 11); 1 for 2-4, 22-24,
// ... (not 12-14); 2 otherwise. Polish: 0 for 1 only; 1 as Russian's; 2
// otherwise. Japanese, Chinese: 0.
int PluralForm(LANGID language, uint64_t count) noexcept;

}  // namespace ui
