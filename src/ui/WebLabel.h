// TWebLabel: a label that opens an address through the Windows shell when
// clicked, that is pressed and released on the label. It is a standard
// static control (so screen readers read it), blue and underlined, with the
// hand pointer. With Hover set the underline shows only while the mouse is
// over it. It takes its own colour message (WM_CTLCOLORSTATIC) from the
// window that holds it, and raises OnLinkActivated after each click's
// request to the shell.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "win32/application.h"
#include "win32/dpi.h"
#include "base/unique_handle.h"
#include "win32/controls.h"

namespace ui {

enum class TURLType {
    lnFile,
    lnFtp,
    lnGopher,
    lnHttp,
    lnHttps,
    lnMailto,
    lnNews,
    lnTelnet,
    lnWais
};

// "file://", "ftp://", ... "mailto:", "news:", ...
std::wstring_view PrefixOf(TURLType type);

// Opened by a click on a label whose Link is empty.
inline constexpr wchar_t kDefaultWebAddress[] = L"www.example.org/orvane";

class TWebLabel final : public win32::TEventControl {
public:
    // Makes the label as a child of parent; the shell request goes out with
    // the application's main window as owner.
    TWebLabel(win32::TApplication& app, HWND parent, int id);
    // The label is made later, by Create (once).
    explicit TWebLabel(win32::TApplication& app) : FApp(app) {}
    void Create(HWND parent, int id);
    ~TWebLabel();

    const std::wstring& Link() const noexcept { return FLink; }
    void SetLink(std::wstring link) { FLink = std::move(link); }
    TURLType LinkTyp() const noexcept { return FLinkTyp; }
    void SetLinkTyp(TURLType type) noexcept { FLinkTyp = type; }
    bool Hover() const noexcept { return FHover; }
    void SetHover(bool hover);

    void SetCaption(const std::wstring& caption);
    // The face and height; the underline follows the label's own state.
    void SetFont(const win32::TFontDesc& desc);
    bool Underlined() const noexcept { return FUnderlined; }
    COLORREF Color() const noexcept { return FColor; }
    void SetColor(COLORREF color);

    // Places the label's top left corner (96-dpi figures) and sizes it to
    // its caption.
    void Place(int x, int y, UINT dpi);
    // A new DPI: the font is made again at that size.
    void ChangeDpi(UINT dpi);

    void MouseEnter();
    void MouseLeave();
    void Click();

    // The address the last click asked the shell to open.
    std::function<void(const std::wstring& url)> OnLinkActivated;

    // The label's colours (WM_CTLCOLORSTATIC).
    std::optional<LRESULT> Reflect(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    void SetUnderlined(bool underlined);
    void ApplyFont();

    win32::TApplication& FApp;
    std::wstring FLink;
    TURLType FLinkTyp = TURLType::lnHttp;
    bool FHover = false;
    bool FUnderlined = true;
    bool FTracking = false;
    bool FPressed = false;  // the mouse went down on the label and has not come up
    COLORREF FColor = RGB(0, 0, 255);
    win32::TFontDesc FFont;
    UINT FDpi = win32::kDesignDpi;
    int FX = 0, FY = 0;
    base::UniqueHfont FHfont;
};

}  // namespace ui
