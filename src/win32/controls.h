// Non-owning typed wrappers for the standard controls. A control is
// destroyed with its parent window; the wrapper only names it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace win32 {

// Makes a child control of a system class; throws EAppError on failure.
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
    void SetFont(HFONT font) const { ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

protected:
    HWND handle_ = nullptr;
};

class TButton : public TControl {
public:
    using TControl::TControl;
    void SetImage(HBITMAP image) const;
    HBITMAP Image() const;
};

class TEdit : public TControl {
public:
    using TControl::TControl;
};

class TLabel : public TControl {
public:
    using TControl::TControl;
};

class TStatusBar : public TControl {
public:
    using TControl::TControl;
    void SetText(const std::wstring& text) const;  // the one part
    std::wstring Text() const;
    void Resize() const { ::SendMessageW(handle_, WM_SIZE, 0, 0); }
};

class TListView : public TControl {
public:
    using TControl::TControl;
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
    int FocusedIndex() const;          // -1: no row has the focus
    int NextSelected(int after) const;  // the first selected row after `after` (-1: from the top); -1: none
    DWORD ExtendedStyle() const;
    void SetExtendedStyle(DWORD mask, DWORD style) const;
    void Scroll(int dx, int dy) const;
    RECT ItemBounds(size_t index) const;
};

}  // namespace win32
