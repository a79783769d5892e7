// Non-owning typed wrappers for the standard controls. A control is
// destroyed with its parent window; the wrapper only names it. Each wrapper
// makes its own kind of control: Create passes the class and the styles every
// control of that kind has, and the caller adds only its own (WS_DISABLED,
// BS_DEFPUSHBUTTON, ES_READONLY, ...).
//
// Controls with events (TButton, TLabel, TListView) take their own
// notifications: the window they notify (any win32::TWindow, a panel or a
// form) hands WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR* and WM_CONTEXTMENU to the
// control that sent them, which decodes its codes and raises its events,
// small function objects a form binds. Such a control is found by its handle
// and so neither copies nor moves; it is made in place by its Create.
//
// Error model: Create throws EAppError when the control cannot be made (the
// tooltip excepted, see TToolTip); the other calls send messages and pass a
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
    void SetText(const std::wstring& text) const;  // the one part
    std::wstring Text() const;
    void Resize() const { ::SendMessageW(FHandle, WM_SIZE, 0, 0); }
};

// What a selection notification of a list names: one row whose selected
// state changed, a range of rows (the focused row is the one the user
// clicked or moved to once the list has finished), or no single row (a
// change to every row at once, or no change of the selected state).
struct TListSelectionChange {
    enum TKind { scNone, scRow, scRange };
    TKind Kind = scNone;
    size_t Row = 0;  // for scRow
};

// A column of a report-view list: its caption and its width at 96 dpi.
struct TListColumn {
    const wchar_t* Caption;
    int Width;
};

class TListView : public TEventControl {
public:
    // A visible report-view list, sunken, reached by Tab.
    void Create(HWND parent, int id, DWORD style = 0);
    void AddColumn(int index, const std::wstring& caption, int width) const;
    // Adds the columns in their order at their 96-dpi widths; ScaleColumns
    // sizes them once the form knows its DPI.
    void AddColumns(std::span<const TListColumn> columns) const;
    void SetColumnWidth(int index, int width) const;
    int ColumnWidth(int index) const;
    // Sizes the columns for `dpi`: when the DPI is first set (oldDpi equals
    // dpi) their 96-dpi widths scaled; after a change each present width,
    // the user's once dragged, scaled from oldDpi.
    void ScaleColumns(std::span<const TListColumn> columns, UINT oldDpi, UINT dpi) const;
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
    // The height of one row in pixels (0 while the list cannot say).
    int RowHeight() const;
    void EnsureVisible(size_t index) const;
    // The first row on show (0 when empty).
    int TopIndex() const;
    int VisibleRowCount() const;  // rows that fit in the list whole

    // Events. OnContextMenu's point is in screen coordinates; from the
    // keyboard it is below the focused row (the list's corner without one).
    // OnFindItem answers a search by typing in a list of owner data: the
    // row found, or -1 (also when unbound).
    std::function<void(const TListSelectionChange&)> OnSelectionChange;
    std::function<void(LVITEMW& item)> OnGetDisplayInfo;
    // The row's infotip (LVS_EX_INFOTIP): the text written into the request.
    std::function<void(NMLVGETINFOTIPW& tip)> OnGetInfoTip;
    std::function<void(WORD key)> OnKeyDown;
    std::function<void(POINT at)> OnContextMenu;
    std::function<int(const NMLVFINDITEMW& find)> OnFindItem;

    std::optional<LRESULT> Reflect(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TListSelectionChange DecodeSelectionChange(const NMHDR& header, LPARAM lParam) const;
    POINT KeyboardMenuPoint() const;
};

// Answers a list's request for a cell's text (OnGetDisplayInfo): copies
// `text` into the item's buffer, cut to fit, when the request asks for text.
void SetDisplayText(LVITEMW& item, std::wstring_view text);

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
