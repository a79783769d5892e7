// The one door to the texts the window shows: each comes from the string
// table (res/texts.rc, ids in ui/TextIds.h) in the window's language, or
// in English where that language lacks it.
//
// The window's language is chosen once, at the first text, from the user's
// UI languages among those the table holds (win32::ChooseLanguage); there
// is no setting and nothing is saved.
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

}  // namespace ui
