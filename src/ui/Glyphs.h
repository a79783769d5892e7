// The pictures on the command buttons, drawn with GDI at the window's DPI on
// the button face colour: a check mark (Start, OK), a cross (Stop) and a
// double check mark (Remove).
#pragma once

#include "base/unique_handle.h"

namespace ui {

enum class TGlyphKind { gkCheck, gkCross, gkDoubleCheck };

// A 16 x 16 picture at 96 dpi, scaled to dpi. A disabled button draws its
// picture embossed, taking white as the background: the picture for a
// disabled button is drawn on white, the others on the button face.
base::UniqueHbitmap DrawGlyph(TGlyphKind kind, UINT dpi, bool forDisabled = false);

}  // namespace ui
