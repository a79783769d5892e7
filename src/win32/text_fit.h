// How much room a control's text takes, measured in the control's own font
// (its WM_GETFONT, at whatever DPI that font was made for), so that a form
// can give a longer text, in another language, the room it needs: a label
// its line, a push button its text beside its picture, a wrapped text its
// lines. A form keeps its design sizes (96-dpi figures, scaled) wherever the
// text fits them and grows a control only where it does not (FitWidth).
//
// Error model: nothing throws. A control whose DC cannot be had measures as
// an empty text (no room needed beyond its frame).
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// The font the control draws with: its WM_GETFONT, or the system font.
HFONT FontOf(HWND control);

// The size of `text` on one line in the control's font. With `prefix` an
// "&" marks the access key, as buttons and menus show it, and takes no
// room ("&&" is one "&"); without it every character is drawn as it is,
// as a label with SS_NOPREFIX shows it.
SIZE TextExtent(HWND control, const std::wstring& text, bool prefix);

// The height `text` takes in the control's font broken into lines at
// spaces to fit `width` pixels (the way a static control wraps it); a word
// longer than the width stands on a line of its own, and its width is
// returned in `needed` (at least `width`).
int WrappedHeight(HWND control, const std::wstring& text, int width, int* needed = nullptr);

// The width a push button needs at `dpi` for its text (its access key
// marked) and the bitmap it shows beside it: the text and the picture, a
// small gap between them, and the frame and margin on each side.
int ButtonWidthFor(HWND button, UINT dpi);

// The design width scaled to `dpi`, or `needed` where that is wider.
int FitWidth(int designWidth, int needed, UINT dpi);

}  // namespace win32
