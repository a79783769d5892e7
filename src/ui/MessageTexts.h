// The wording of what the layers below the window report (base/message.h):
// each outcome has its text in the string table (res/texts.rc, ids in
// ui/TextIds.h), into which its arguments go, an argument that is itself an
// outcome worded first. The window words every outcome it shows here, in
// its language; the report tool words them in English (kEnglish).
//
// Error model: nothing throws but std::bad_alloc. An argument the text has
// no place for is left out, as ui::Text leaves it.
#pragma once

#include <windows.h>

#include <string>

#include "base/message.h"

namespace ui {

// Where an outcome's text is: its id (the first of its forms when counted)
// and how many arguments it takes besides a count. miText has none (0).
struct TMessageTextId {
    UINT Id;
    int Arguments;
    bool Counted;
};
TMessageTextId MessageTextId(base::TMessageId id);

// The message in the window's language.
std::wstring MessageText(const base::TMessage& message);
// The message in `language`, English where `language` lacks a text.
std::wstring MessageTextIn(LANGID language, const base::TMessage& message);

}  // namespace ui
