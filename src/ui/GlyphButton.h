// TGlyphButton: a push button with a picture that knows its two pictures,
// one for the enabled and one for the disabled state, and shows the one that
// fits whenever it is enabled or disabled through it.
#pragma once

#include "base/unique_handle.h"
#include "ui/Glyphs.h"
#include "win32/controls.h"

namespace ui {

class TGlyphButton final : public win32::TButton {
public:
    // Draws the two pictures of `kind` at dpi and shows the fitting one;
    // the pictures it replaces go once the button no longer shows them.
    void SetGlyph(TGlyphKind kind, UINT dpi);
    void Enable(bool enabled) const;

private:
    void ShowGlyph() const;
    base::UniqueHbitmap FEnabledGlyph, FDisabledGlyph;
};

}  // namespace ui
