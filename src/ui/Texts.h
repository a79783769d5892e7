// The one door to the texts the window shows: each comes from the string
// table (res/texts.rc, ids in ui/TextIds.h) in the window's language, or
// in English where that language lacks it. The outcomes the layers below
// report are worded through it too (ui/MessageTexts.h).
//
// The window's language is chosen once, at the first text, from the user's
// UI languages among those the table holds (win32::ChooseLanguage); there
// is no setting and nothing is saved. Each text is read from the table once
// per language and kept, so that a text asked for often (the scan's status
// line) costs no search of the resources.
//
// Error model: nothing throws but std::bad_alloc. An id the table does not
// hold at all reads as an empty text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ui/TextIds.h"

namespace ui {

// The language of the table's neutral block, English, which every id has.
inline constexpr LANGID kEnglish = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

LANGID TextLanguage();
// Speaks `language` from now on (as the user's choice would; for tests).
void SetTextLanguage(LANGID language) noexcept;

// Text `id`.
std::wstring Text(UINT id);
// Text `id` with %1, %2, ... replaced by the arguments, in order.
std::wstring Text(UINT id, std::initializer_list<std::wstring_view> arguments);
// The width, in pixels at `dpi`, of a control whose text needs `needed`
// pixels: in English the design's `designWidth` (a 96-dpi figure) scaled,
// to the pixel, as the windows were drawn for the English texts; in
// another language that, or `needed` where its text needs more.
int RoomFor(int designWidth, int needed, UINT dpi);

// The counted sentence whose first id is `id`, in the form `count` takes,
// %1 replaced by the count and %2, ... by the arguments.
std::wstring CountedText(UINT id, uint64_t count,
                         std::initializer_list<std::wstring_view> arguments = {});

// The unformatted text `id` in `language`, or in English where `language`
// lacks it; and the form of the counted text `id` that `count` takes, in
// `language`'s plural rule, or in English's where it falls back. The
// reference stays valid for the program's run.
const std::wstring& Pattern(LANGID language, UINT id);
const std::wstring& CountedPattern(LANGID language, UINT id, uint64_t count);

}  // namespace ui
