// Non-owning typed wrappers for the standard controls. A control is
// destroyed with its parent window; the wrapper only names it. Each wrapper
// makes its own kind of control: Create passes the class and the styles every
// control of that kind has, and the caller adds only its own (WS_DISABLED,
// BS_DEFPUSHBUTTON, ES_READONLY, ...).
//
// Controls with events (TButton, TLabel, and TListView in win32/list_view.h) take their own
// notifications: the window they notify (any win32::TWindow, a panel or a
// form) hands WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR* and WM_CONTEXTMENU to the
// control that sent them, which decodes its codes and raises its events,
// small function objects a form binds. Such a control is found by its handle
// and so neither copies nor moves; it is made in place by its Create.
//
// Error model: Create throws EAppError (miCannotCreateControl with the
// class's name) when the control cannot be made (the tooltip excepted, see
// TToolTip); the other calls send messages and pass a
// failure over, as the controls themselves do. An error an event handler
// throws goes to the window procedure that reflected the message.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace win32 {

// Makes a visible or hidden child control of any class, at 0,0 with no size;
// throws EAppError on failure. The wrappers below call it with their class.
HWND CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                   HWND parent, int id);

// The size of a line of text in a font, measured on the window's screen DC.
SIZE MeasureText(HWND window, HFONT font, const std::wstring& text);

class TControl {
public:
    TControl() = default;
    explicit TControl(HWND handle) : FHandle(handle) {}

    HWND Handle() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != nullptr; }

    void SetBounds(int x, int y, int width, int height) const;
    RECT Bounds() const;  // in the parent's client coordinates
    int Width() const;
    void Enable(bool enabled) const { ::EnableWindow(FHandle, enabled); }
    bool Enabled() const { return ::IsWindowEnabled(FHandle) != FALSE; }
    void SetText(const std::wstring& text) const { ::SetWindowTextW(FHandle, text.c_str()); }
    std::wstring Text() const;
    void SetFont(HFONT font) const {
        ::SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

protected:
    HWND FHandle = nullptr;
};

// A control that takes its own notifications (see the top of this file).
class TEventControl : public TControl {
public:
    TEventControl() = default;
    ~TEventControl();
    TEventControl(const TEventControl&) = delete;
    TEventControl& operator=(const TEventControl&) = delete;

    // The answer to a notification the control sent its parent; nothing:
    // the parent handles it as it would without the control.
    virtual std::optional<LRESULT> Reflect(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Names the control made and lets its parent find this object by it.
    void Attach(HWND handle);
};

// Hands a notification that reached `parent` to the control that sent it:
// the control's answer, or nothing when no control with events sent it.
std::optional<LRESULT> ReflectToControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);

class TButton : public TEventControl {
public:
    // A visible push button that takes the focus by Tab.
    void Create(HWND parent, int id, const std::wstring& text, DWORD style = 0);
    void SetImage(HBITMAP image) const;
    HBITMAP Image() const;
    // The width its text and picture need at `dpi` (win32/text_fit.h).
    int NeededWidth(UINT dpi) const;
    // Raises OnClick when the button is enabled, as Enter, Escape or a
    // menu command standing for the button do.
    void Click() const;

    std::function<void()> OnClick;  // the button was clicked

    std::optional<LRESULT> Reflect(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TEdit : public TControl {
public:
    using TControl::TControl;
    // A visible one-line field, sunken, scrolling sideways, reached by Tab.
    static TEdit Create(HWND parent, int id, const std::wstring& text, DWORD style = 0);
};

class TLabel : public TEventControl {
public:
    // A visible static text, left aligned unless style says otherwise, that
    // shows "&" as it is.
    void Create(HWND parent, int id, const std::wstring& text, DWORD style = SS_LEFT);
    // The text's colour on the button face; without one the parent's
    // default colours.
    void SetColor(COLORREF color);
    void SetSystemColor(int index);  // GetSysColor(index) whenever drawn

    std::optional<LRESULT> Reflect(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The label's text on one line in its own font.
    SIZE TextSize() const;

private:
    std::optional<COLORREF> FColor;
    int FSystemColor = -1;
};

// A picture: a static control showing an icon centred in its bounds.
class TImage : public TControl {
public:
    using TControl::TControl;
    static TImage Create(HWND parent, int id);
    // The icon stays the caller's: keep it until another one is set.
    void SetIcon(HICON icon) const;
};

class TStatusBar : public TControl {
public:
    using TControl::TControl;
    // A visible status bar along the parent's bottom, with one part.
    static TStatusBar Create(HWND parent, int id);
    // Two parts: the first ends at `firstRight` pixels from the bar's left,
    // the second takes the rest.
    void SetTwoParts(int firstRight) const;
    void SetText(const std::wstring& text, int part = 0) const;
    std::wstring Text(int part = 0) const;
    void Resize() const { ::SendMessageW(FHandle, WM_SIZE, 0, 0); }
};

// The tooltip window of a form: a popup owned by the form, shown even when
// the form is inactive, its texts shown as they are. Create does not throw:
// a program runs on without its tips, and a tool added to a missing tooltip
// is left out.
class TToolTip : public TControl {
public:
    using TControl::TControl;
    static TToolTip Create(HWND owner);
    // Shows text over the child window `tool` of `owner`; the tool's mouse
    // messages reach the tip through the application's relay
    // (TApplication::AddMouseRelay), which the caller sets up.
    void AddTool(HWND owner, HWND tool, const std::wstring& text) const;
};

}  // namespace win32
