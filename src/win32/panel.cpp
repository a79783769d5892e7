/*
 * Runs a child window that carries other controls. WM_PAINT draws the inner edge, then the stored
 * bevels in the order they were added; other messages go to DefaultMessage.
 */
#include "win32/panel.h"

#include "win32/dpi.h"
#include "win32/scoped_gdi.h"

namespace win32 {

void TPanel::Create(HWND parent, bool innerLowered) {
    FInnerLowered = innerLowered;
    TCreateParams params;
    // Lets Tab navigation go into the panel's children.
    params.ExStyle = WS_EX_CONTROLPARENT;
    params.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    params.X = params.Y = params.Width = params.Height = 0;
    params.Parent = parent;
    CreateHandle(TWindowClass{L"OrvanePanel"}, params);
}

LRESULT TPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    default: return DefaultMessage(message, wParam, lParam);
    }
}

void TPanel::Paint() {
    // BeginPaint validates the update region; without it WM_PAINT would keep coming.
    const UniquePaintDc paint(Handle());
    const HDC dc = paint.get();
    RECT client;
    ::GetClientRect(Handle(), &client);
    if (FInnerLowered) ::DrawEdge(dc, &client, BDR_SUNKENINNER, BF_RECT);
    const UINT dpi = DpiOf(Handle());
    for (const TBevel& bevel : FBevels) {
        // Bounds stay stored at 96 dpi and are scaled at each paint, so FBevels needs no update
        // when the DPI changes.
        RECT r{Scale(bevel.Bounds.left, dpi), Scale(bevel.Bounds.top, dpi),
               Scale(bevel.Bounds.right, dpi), Scale(bevel.Bounds.bottom, dpi)};
        const UINT sides = bevel.Shape == TBevelShape::bsFrame      ? BF_RECT
                           : bevel.Shape == TBevelShape::bsLeftLine ? BF_LEFT
                                                                    : BF_TOP;
        ::DrawEdge(dc, &r, EDGE_ETCHED, sides);
    }
}

}  // namespace win32
