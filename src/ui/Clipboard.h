// Putting text on the clipboard.
//
// Errors: a clipboard that cannot be opened or text that cannot be placed
// throws base::EAppError; the clipboard then holds what it held before or
// nothing, never part of the text.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// Replaces the clipboard's content with text as CF_UNICODETEXT.
void SetClipboardText(HWND owner, const std::wstring& text);

}  // namespace ui
