/*
 * Draws a button picture into a new bitmap that the caller owns. DrawGlyph fills the square with
 * the background, then strokes the mark over it through DrawCheck and DrawCross, which place their
 * points in sixteenths of the size they are given.
 */
#include "ui/Glyphs.h"

#include <algorithm>

#include "win32/dpi.h"
#include "win32/scoped_gdi.h"

namespace ui {
namespace {

void DrawCheck(HDC dc, int size, int dx, COLORREF colour, int pen) {
    const base::UniqueHpen stroke(::CreatePen(PS_SOLID, pen, colour));
    // Declared after the pen and so destroyed before it: the pen has to be out of the DC when it
    // is deleted.
    const win32::UniqueSelectedObject selected(dc, stroke.get());
    // At size 16 the points are (2, 8), (6, 12) and (14, 3); dx moves the whole mark to the right.
    const POINT points[] = {{size * 2 / 16 + dx, size * 8 / 16},
                            {size * 6 / 16 + dx, size * 12 / 16},
                            {size * 14 / 16 + dx, size * 3 / 16}};
    ::Polyline(dc, points, 3);
}

void DrawCross(HDC dc, int size, COLORREF colour, int pen) {
    const base::UniqueHpen stroke(::CreatePen(PS_SOLID, pen, colour));
    const win32::UniqueSelectedObject selected(dc, stroke.get());
    const int lo = size * 3 / 16, hi = size * 13 / 16;
    ::MoveToEx(dc, lo, lo, nullptr);
    ::LineTo(dc, hi, hi);
    ::MoveToEx(dc, hi, lo, nullptr);
    ::LineTo(dc, lo, hi);
}

}  // namespace

base::UniqueHbitmap DrawGlyph(TGlyphKind kind, UINT dpi, bool forDisabled) {
    const int size = win32::Scale(16, dpi);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    base::UniqueHbitmap bitmap(
        ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    base::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    // When only the DC fails, the caller gets the bitmap with nothing drawn on it.
    if (!bitmap || !dc) return bitmap;
    const win32::UniqueSelectedObject selected(dc.get(), bitmap.get());
    RECT all{0, 0, size, size};
    ::FillRect(dc.get(), &all,
               forDisabled ? static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))
                           : ::GetSysColorBrush(COLOR_BTNFACE));
    // The pen grows with the picture: 2 at size 16, 4 at size 32.
    const int pen = std::max(2, size / 7);
    const COLORREF green = RGB(0, 128, 0), red = RGB(200, 0, 0);
    switch (kind) {
    case TGlyphKind::gkCheck: DrawCheck(dc.get(), size, 0, green, pen); break;
    case TGlyphKind::gkCross: DrawCross(dc.get(), size, red, pen); break;
    case TGlyphKind::gkDoubleCheck:
        // Two marks at three quarters of the size, the second moved right. At size 16 they are
        // drawn at size 12 and 5 pixels apart, so the second ends at x = 10 + 5 = 15, still inside
        // the picture.
        DrawCheck(dc.get(), size * 12 / 16, 0, green, std::max(2, pen * 3 / 4));
        DrawCheck(dc.get(), size * 12 / 16, size * 5 / 16, green, std::max(2, pen * 3 / 4));
        break;
    }
    return bitmap;  // selected out of the DC, and the DC deleted, before the caller has it
}

}  // namespace ui
