// Non-owning typed wrappers for the standard controls. A control is
// destroyed with its parent window; the wrapper only names it. Each wrapper
// makes its own kind of control: Create passes the class and the styles every
// control of that kind has, and the caller adds only its own (WS_DISABLED,
// BS_DEFPUSHBUTTON, ES_READONLY, ...).
//
// Error model: Create throws EAppError when the control cannot be made (the
// tooltip excepted, see TToolTip); the other calls send messages and pass a
// failure over, as the controls themselves do.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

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
    explicit TControl(HWND handle) : handle_(handle) {}

    HWND Handle() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != nullptr; }

    void SetBounds(int x, int y, int width, int height) const;
    RECT Bounds() const;  // in the parent's client coordinates
    int Width() const;
    void Enable(bool enabled) const { ::EnableWindow(handle_, enabled); }
    bool Enabled() const { return ::IsWindowEnabled(handle_) != FALSE; }
    void SetText(const std::wstring& text) const { ::SetWindowTextW(handle_, text.c_str()); }
    std::wstring Text() const;
    void SetFont(HFONT font) const {
        ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

protected:
    HWND handle_ = nullptr;
};

class TButton : public TControl {
public:
    using TControl::TControl;
    // A visible push button that takes the focus by Tab.
    static TButton Create(HWND parent, int id, const std::wstring& text, DWORD style = 0);
    void SetImage(HBITMAP image) const;
    HBITMAP Image() const;
};

class TEdit : public TControl {
public:
    using TControl::TControl;
    // A visible one-line field, sunken, scrolling sideways, reached by Tab.
    static TEdit Create(HWND parent, int id, const std::wstring& text, DWORD style = 0);
};

class TLabel : public TControl {
public:
    using TControl::TControl;
    // A visible static text, left aligned unless style says otherwise, that
    // shows "&" as it is.
    static TLabel Create(HWND parent, int id, const std::wstring& text, DWORD style = SS_LEFT);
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
    void SetText(const std::wstring& text) const;  // the one part
    std::wstring Text() const;
    void Resize() const { ::SendMessageW(handle_, WM_SIZE, 0, 0); }
};

class TListView : public TControl {
public:
    using TControl::TControl;
    // A visible report-view list, sunken, reached by Tab.
    static TListView Create(HWND parent, int id, DWORD style = 0);
    void AddColumn(int index, const std::wstring& caption, int width) const;
    void SetColumnWidth(int index, int width) const;
    int ColumnWidth(int index) const;
    // For a list of owner data: the number of rows, keeping the scroll
    // position and repainting only what changes.
    void SetItemCount(size_t count) const;
    size_t ItemCount() const;
    bool IsSelected(size_t index) const;
    void SetItemState(int index, UINT state, UINT mask) const;  // -1: every row
    size_t SelectedCount() const;
    int FocusedIndex() const;  // -1: no row has the focus
    int NextSelected(
        int after) const;  // the first selected row after `after` (-1: from the top); -1: none
    DWORD ExtendedStyle() const;
    void SetExtendedStyle(DWORD mask, DWORD style) const;
    void Scroll(int dx, int dy) const;
    RECT ItemBounds(size_t index) const;
};

// The tooltip window of a form: a popup owned by the form, shown even when
// the form is inactive, its texts shown as they are. Create does not throw:
// a program runs on without its tips, and a tool added to a missing tooltip
// is left out.
class TToolTip : public TControl {
public:
    using TControl::TControl;
    static TToolTip Create(HWND owner);
    // Shows text over the child window `tool` of `owner`.
    void AddTool(HWND owner, HWND tool, const std::wstring& text) const;
};

}  // namespace win32
