// The pictures on the command buttons, drawn with GDI at the window's DPI on
// the button face colour: a check mark (Start, OK), a cross (Stop) and a
// double check mark (Remove).
#pragma once

#include "win32/unique_handle.h"

namespace ui {

enum class TGlyphKind { gkCheck, gkCross, gkDoubleCheck };

// A 16 x 16 picture at 96 dpi, scaled to dpi.
win32::UniqueHbitmap DrawGlyph(TGlyphKind kind, UINT dpi);

}  // namespace ui
