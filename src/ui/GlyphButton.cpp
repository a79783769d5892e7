/*
 * Keeps a picture for each state and gives the button the one matching its current state.
 */
#include "ui/GlyphButton.h"

#include <utility>

namespace ui {

void TGlyphButton::SetGlyph(TGlyphKind kind, UINT dpi) {
    base::UniqueHbitmap enabled = DrawGlyph(kind, dpi), disabled = DrawGlyph(kind, dpi, true);
    // After the swaps the locals own the old pictures and delete them on return, once ShowGlyph
    // has run.
    std::swap(FEnabledGlyph, enabled);
    std::swap(FDisabledGlyph, disabled);
    ShowGlyph();
}

void TGlyphButton::Enable(bool enabled) const {
    TButton::Enable(enabled);
    ShowGlyph();
}

void TGlyphButton::ShowGlyph() const {
    const HBITMAP wanted = Enabled() ? FEnabledGlyph.get() : FDisabledGlyph.get();
    if (Image() != wanted) SetImage(wanted);
}

}  // namespace ui
