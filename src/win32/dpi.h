// Sizes are named as their figure at 96 dots per inch and scaled to the
// window's DPI when used.
#pragma once

#include <windows.h>

namespace win32 {

constexpr UINT kDesignDpi = 96;

inline int Scale(int n, UINT dpi) { return ::MulDiv(n, static_cast<int>(dpi), kDesignDpi); }
inline int Unscale(int n, UINT dpi) { return ::MulDiv(n, kDesignDpi, static_cast<int>(dpi)); }

// The DPI the window is drawn at (96 on systems that cannot say).
UINT DpiOf(HWND window);
// The DPI of the primary monitor, for a window not made yet.
UINT SystemDpi();

// The outer size of a window with the given client size at a DPI.
SIZE OuterSizeFor(SIZE client, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi);

// The font of a design: face and height at 96 dpi (negative: character
// height), scaled to dpi.
struct TFontDesc {
    const wchar_t* Face = L"MS Sans Serif";
    int Height = -11;
    bool Bold = false;
    bool Underline = false;
};
HFONT CreateScaledFont(const TFontDesc& desc, UINT dpi);

}  // namespace win32
