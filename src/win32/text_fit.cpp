/*
 * Measures text by selecting the control's own font into its DC and asking GDI, without drawing
 * anything. TextExtent and WrappedHeight both take the font from FontOf; ButtonWidthFor builds on
 * TextExtent and adds the scaled margins and the picture. Their results are pixels, ready to be
 * passed to FitWidth as the needed width.
 */
#include "win32/text_fit.h"

#include <algorithm>

#include "win32/dpi.h"
#include "win32/scoped_gdi.h"

namespace win32 {
namespace {

// At 96 dpi: a push button's frame and text margin on each side (its edge,
// the default button's outline and the focus rectangle's room), and the gap
// between its picture and its text.
constexpr int kButtonPadding = 6;
constexpr int kButtonPictureGap = 3;

}  // namespace

HFONT FontOf(HWND control) {
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
}

SIZE TextExtent(HWND control, const std::wstring& text, bool prefix) {
    std::wstring shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping the mark and then copying the next character unread is what turns "a&&b" into
        // "a&b"; a lone "&" at the very end has nothing to mark and is kept.
        if (prefix && text[i] == L'&' && i + 1 < text.size()) ++i;  // "&x" shows x, "&&" one &
        shown += text[i];
    }
    const UniqueWindowDc dc(control);
    SIZE size{};
    if (!dc) return size;
    // Declared after dc, so the old font is selected back before the DC is released.
    const UniqueSelectedObject selected(dc.get(), FontOf(control));
    ::GetTextExtentPoint32W(dc.get(), shown.c_str(), static_cast<int>(shown.size()), &size);
    return size;
}

int WrappedHeight(HWND control, const std::wstring& text, int width, int* needed) {
    RECT r{0, 0, width, 0};
    const UniqueWindowDc dc(control);
    if (dc && !text.empty()) {
        const UniqueSelectedObject selected(dc.get(), FontOf(control));
        ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r,
                    DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    // DT_CALCRECT widens r for a word that does not fit. With no DC or no text r is untouched,
    // giving height 0 and the given width.
    if (needed != nullptr) *needed = std::max(width, static_cast<int>(r.right - r.left));
    return r.bottom - r.top;
}

int ButtonWidthFor(HWND button, UINT dpi) {
    const int length = ::GetWindowTextLengthW(button);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // The length asked for beforehand may exceed the text really copied, so the copied count
    // decides.
    text.resize(static_cast<size_t>(::GetWindowTextW(button, text.data(), length + 1)));
    int width = TextExtent(button, text, true).cx + 2 * Scale(kButtonPadding, dpi);
    const auto picture =
        reinterpret_cast<HBITMAP>(::SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP bitmap{};
    // At 96 dpi a text of 40 pixels with a 16-pixel picture gives 40 + 12 + 16 + 3 = 71; without
    // text the gap is dropped.
    if (picture != nullptr && ::GetObjectW(picture, sizeof bitmap, &bitmap) == sizeof bitmap)
        width += bitmap.bmWidth + (text.empty() ? 0 : Scale(kButtonPictureGap, dpi));
    return width;
}

int FitWidth(int designWidth, int needed, UINT dpi) {
    return std::max(Scale(designWidth, dpi), needed);
}

}  // namespace win32
