/*
 * Measures a window's child controls with window messages and GDI and writes down where a text or
 * a control does not fit. TextFitFaults lists the controls at every depth, passes over the hidden
 * ones, and sends each of the rest to the check for its window class, if there is one, and then to
 * CheckPlaces for its children's positions. The checks share one vector and append a line per
 * fault, so a control can appear several times.
 */
#include "text_fit_check.h"

#include <commctrl.h>

#include "support/scratch.h"

namespace ui_test_support {
namespace {

// A push button's frame and text margin on each side as the button draws
// them (its edge, the default button's outline, the focus rectangle).
constexpr int kButtonFrame = 4;
// A header item's margin on each side of its caption (three edges' width).
int HeaderMargin() { return 3 * ::GetSystemMetrics(SM_CXEDGE); }

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = L"";
    ::GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    // The reported length can exceed the real one, so it just sizes the buffer, terminating null
    // included; the count that was copied then trims the string.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string NameOf(HWND window) {
    return test_support::Narrow(ClassOf(window)) + " " + std::to_string(::GetDlgCtrlID(window)) +
           " \"" + test_support::Narrow(TextOf(window)) + "\"";
}

// DrawText's measure of `text` in the window's font, from a rectangle
// `width` wide.
RECT Measure(HWND window, const std::wstring& text, UINT flags, int width) {
    // DT_CALCRECT draws nothing and writes the size needed into the rectangle. A single line
    // ignores the width, so callers pass 0 for it; with DT_WORDBREAK lines wrap at the width,
    // bottom grows with them, and right passes the width when one word is longer than a line.
    RECT r{0, 0, width, 0};
    const HDC dc = ::GetDC(window);
    // Null means that the control draws in the system font, which a fresh DC already holds, so
    // nothing is selected then.
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    if (old != nullptr) ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return r;
}

std::string Pixels(long n) { return std::to_string(n) + " px"; }

void CheckButton(HWND button, std::vector<std::string>& faults) {
    // Check boxes, radio buttons, group boxes and owner-drawn buttons end here unmeasured.
    const LONG_PTR type = ::GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) return;
    const std::wstring text = TextOf(button);
    if (text.empty()) return;
    RECT client{};
    ::GetClientRect(button, &client);
    const RECT need = Measure(button, text, DT_SINGLELINE, 0);
    int picture = 0;
    BITMAP bitmap{};
    const auto image =
        reinterpret_cast<HBITMAP>(::SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
    if (image != nullptr && ::GetObjectW(image, sizeof bitmap, &bitmap) == sizeof bitmap)
        picture = bitmap.bmWidth;
    // The picture is taken to stand beside the text: a button 100 px wide with a picture of 16
    // leaves 100 - 8 - 16 = 76 px.
    const long room = client.right - 2 * kButtonFrame - picture;
    if (need.right > room)
        faults.push_back(NameOf(button) + ": text " + Pixels(need.right) + " wide beside a " +
                         Pixels(picture) + " picture, room for " + Pixels(room));
    // The height has 2 px more leeway than the width: a button 25 px high takes text up to 25 - 8
    // + 2 = 19 px.
    if (need.bottom > client.bottom - 2 * kButtonFrame + 2)
        faults.push_back(NameOf(button) + ": text " + Pixels(need.bottom) + " high in " +
                         Pixels(client.bottom));
}

void CheckStatic(HWND label, std::vector<std::string>& faults) {
    const LONG_PTR style = ::GetWindowLongPtrW(label, GWL_STYLE);
    const LONG_PTR type = style & SS_TYPEMASK;
    // Icons, bitmaps, frames and the kinds of label that do not wrap are passed over.
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) return;
    const std::wstring text = TextOf(label);
    if (text.empty()) return;
    RECT client{};
    ::GetClientRect(label, &client);
    const RECT need = Measure(label, text, DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0),
                              client.right);
    if (need.right > client.right || need.bottom > client.bottom)
        faults.push_back(NameOf(label) + ": text " + Pixels(need.right) + " by " +
                         Pixels(need.bottom) + " in " + Pixels(client.right) + " by " +
                         Pixels(client.bottom));
}

void CheckHeader(HWND header, std::vector<std::string>& faults) {
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        RECT bounds{};
        if (!::SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item)) ||
            !::SendMessageW(header, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&bounds)))
            continue;
        // An & counts as a character here. With edges of 2 px the margin is 6 on each side, so a
        // column of 100 px has room for 88.
        const RECT need = Measure(header, text, DT_SINGLELINE | DT_NOPREFIX, 0);
        const long room = bounds.right - bounds.left - 2 * HeaderMargin();
        if (need.right > room)
            faults.push_back(NameOf(::GetParent(header)) + ": column " + std::to_string(i) + " \"" +
                             test_support::Narrow(text) + "\" " + Pixels(need.right) +
                             " wide, room for " + Pixels(room));
    }
}

// Shown as far as `top`: its own style and every parent's below `top`.
bool Shown(HWND window, HWND top) {
    // The style bits are read window by window because IsWindowVisible would also ask `top` and
    // its parents, and so call every control of a hidden window hidden.
    for (HWND at = window; at != nullptr && at != top; at = ::GetParent(at))
        if ((::GetWindowLongPtrW(at, GWL_STYLE) & WS_VISIBLE) == 0) return false;
    return true;
}

std::vector<HWND> ShownChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if ((::GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0) children.push_back(child);
    return children;
}

void CheckPlaces(HWND parent, std::vector<std::string>& faults) {
    RECT client{};
    ::GetClientRect(parent, &client);
    ::MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    const std::vector<HWND> children = ShownChildren(parent);
    for (size_t i = 0; i < children.size(); ++i) {
        RECT r{};
        ::GetWindowRect(children[i], &r);
        if (r.left < client.left || r.top < client.top || r.right > client.right ||
            r.bottom > client.bottom)
            faults.push_back(NameOf(children[i]) + ": reaches past its parent " + NameOf(parent));
        // Starting at i + 1 takes each pair once. IntersectRect needs a common area, so a control
        // ending at x = 100 and one starting there do not overlap.
        for (size_t j = i + 1; j < children.size(); ++j) {
            RECT other{}, both{};
            ::GetWindowRect(children[j], &other);
            if (::IntersectRect(&both, &r, &other))
                faults.push_back(NameOf(children[i]) + ": overlaps " + NameOf(children[j]));
        }
    }
}

}  // namespace

std::vector<std::string> TextFitFaults(HWND window) {
    std::vector<HWND> all;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    std::vector<std::string> faults;
    // `window` is not in the list of its own descendants, so its direct children are placed here;
    // the loop does the same for each shown control.
    CheckPlaces(window, faults);
    for (const HWND control : all) {
        if (!Shown(control, window)) continue;
        const std::wstring kind = ClassOf(control);
        if (_wcsicmp(kind.c_str(), WC_BUTTONW) == 0)
            CheckButton(control, faults);
        else if (_wcsicmp(kind.c_str(), WC_STATICW) == 0)
            CheckStatic(control, faults);
        else if (_wcsicmp(kind.c_str(), WC_HEADERW) == 0)
            CheckHeader(control, faults);
        CheckPlaces(control, faults);
    }
    return faults;
}

}  // namespace ui_test_support
