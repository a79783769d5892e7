/*
 * Finds the DPI and the sizes that follow from it, using newer user32 functions where the system
 * has them. DpiOf falls back on SystemDpi, which falls back on the screen DC and then on
 * kDesignDpi. Each function address is looked up once and kept in a static.
 */
#include "win32/dpi.h"

#include "win32/scoped_gdi.h"

namespace win32 {
namespace {

// Returns null where user32.dll lacks the function, so callers test the result before calling it.
template <typename F>
F UserFunction(const char* name) {
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

UINT DpiOf(HWND window) {
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto getDpi = UserFunction<TGetDpiForWindow>("GetDpiForWindow");
    const UINT dpi = getDpi != nullptr && window != nullptr ? getDpi(window) : 0;
    return dpi != 0 ? dpi : SystemDpi();
}

UINT SystemDpi() {
    using TGetDpiForSystem = UINT(WINAPI*)();
    static const auto getDpi = UserFunction<TGetDpiForSystem>("GetDpiForSystem");
    if (getDpi != nullptr) return getDpi();
    const UniqueWindowDc screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

SIZE OuterSizeFor(SIZE client, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi) {
    using TAdjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = UserFunction<TAdjust>("AdjustWindowRectExForDpi");
    // The client area starts at 0,0, so the frame extends to negative coordinates: a width of 300
    // with 8 pixels each side gives -8 to 308, hence 316.
    RECT rect{0, 0, client.cx, client.cy};
    if (adjust != nullptr)
        adjust(&rect, style, hasMenu, exStyle, dpi);
    else
        ::AdjustWindowRectEx(&rect, style, hasMenu, exStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

HFONT CreateScaledFont(const TFontDesc& desc, UINT dpi) {
    return ::CreateFontW(Scale(desc.Height, dpi), 0, 0, 0, desc.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                         desc.Underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         desc.Face);
}

}  // namespace win32
