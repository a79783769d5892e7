// A panel: a plain child window that holds other controls and draws its
// bevel and any bevel lines placed on it. Its children's notifications go to
// the controls that sent them, as on a form.
#pragma once

#include <vector>

#include "win32/window.h"

namespace win32 {

enum class TBevelShape { bsFrame, bsLeftLine, bsTopLine };

struct TBevel {
    TBevelShape Shape;
    RECT Bounds;  // at 96 dpi, in the panel's client area
};

class TPanel final : public TWindow {
public:
    explicit TPanel(TApplication& app) : TWindow(app) {}

    // innerLowered: a sunken inner edge, one pixel at every DPI.
    void Create(HWND parent, bool innerLowered);
    void AddBevel(TBevel bevel) { FBevels.push_back(bevel); }
    int BorderWidth() const noexcept { return FInnerLowered ? 1 : 0; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    bool FInnerLowered = false;
    std::vector<TBevel> FBevels;
};

}  // namespace win32
