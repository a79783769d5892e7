// The report-view list: TListView, the typed control (rows, states,
// scrolling, events), and what a list of owner data needs to answer for its
// cells: SetDisplayText and TTextWidths. TTableListView, the list over a
// store of rows described by a table of columns, is in
// win32/table_list_view.h.
//
// Error model: as the controls (win32/controls.h): Create throws EAppError
// when the list cannot be made; the other calls send messages and pass a
// failure over. A row index out of range reads as no row.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/controls.h"

namespace win32 {

// What a selection notification of a list names: one row whose selected
// state changed, a range of rows (the focused row is the one the user
// clicked or moved to once the list has finished), or no single row (a
// change to every row at once, or no change of the selected state).
struct TListSelectionChange {
    enum TKind { scNone, scRow, scRange };
    TKind Kind = scNone;
    size_t Row = 0;  // for scRow
};

enum class TSortDirection { sdNone, sdAscending, sdDescending };

class TListView : public TEventControl {
public:
    // A visible report-view list, sunken, reached by Tab.
    void Create(HWND parent, int id, DWORD style = 0);
    void AddColumn(int index, const std::wstring& caption, int width) const;
    void SetColumnWidth(int index, int width) const;
    int ColumnWidth(int index) const;
    // For a list of owner data: the number of rows, keeping the scroll
    // position and repainting only what changes.
    void SetItemCount(size_t count) const;
    size_t ItemCount() const;
    bool IsSelected(size_t index) const;
    // index -1: every row, drawn again once (not row by row) after.
    void SetItemState(int index, UINT state, UINT mask) const;
    // Selects every row and repaints the rows on show, so that they are
    // drawn as the control now holds them.
    void SelectAll() const;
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
    HWND Header() const;
    // The header's sort arrow on `column` only (none for sdNone).
    void SetSortArrow(int column, TSortDirection direction) const;

    // Events. OnContextMenu's point is in screen coordinates; from the
    // keyboard it is below the focused row (the list's corner without one).
    // OnFindItem answers a search by typing in a list of owner data: the
    // row found, or -1 (also when unbound). No OnSelectionChange is raised
    // while the list is quiet (SetQuiet).
    std::function<void(const TListSelectionChange&)> OnSelectionChange;
    std::function<void(LVITEMW& item)> OnGetDisplayInfo;
    // The row's infotip (LVS_EX_INFOTIP): the text written into the request.
    std::function<void(NMLVGETINFOTIPW& tip)> OnGetInfoTip;
    std::function<void(WORD key)> OnKeyDown;
    std::function<void(POINT at)> OnContextMenu;
    std::function<int(const NMLVFINDITEMW& find)> OnFindItem;
    std::function<void(int column)> OnColumnClick;
    // The colour a row's text is drawn in (custom draw); CLR_DEFAULT, or
    // unbound, draws it as the list would.
    std::function<COLORREF(size_t row)> OnRowTextColor;

    // Selects exactly `rows` (no other row stays selected), the focus where
    // it was; no OnSelectionChange is raised for it.
    void SelectOnly(const std::vector<size_t>& rows);

    std::optional<LRESULT> Reflect(UINT message, WPARAM wParam, LPARAM lParam) override;

    // While one lives the list is not drawn (WM_SETREDRAW): a change to many
    // rows costs one repaint of the rows on show, not one request for each
    // row. The outermost one draws the list again.
    class TDrawingHeld {
    public:
        explicit TDrawingHeld(const TListView& list);
        ~TDrawingHeld();
        TDrawingHeld(const TDrawingHeld&) = delete;
        TDrawingHeld& operator=(const TDrawingHeld&) = delete;

    private:
        const TListView& FList;
    };

protected:
    void SetQuiet(bool quiet) noexcept { FQuiet = quiet; }

private:
    TListSelectionChange DecodeSelectionChange(const NMHDR& header, LPARAM lParam) const;
    POINT KeyboardMenuPoint() const;
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const;

    bool FQuiet = false;
    mutable int FDrawingHeld = 0;  // TDrawingHeld on the stack
};

// Answers a list's request for a cell's text (OnGetDisplayInfo): copies
// `text` into the item's buffer, cut to fit, when the request asks for text.
void SetDisplayText(LVITEMW& item, std::wstring_view text);

// How wide texts are in a window's font, by the sum of their characters'
// widths, each asked of the font once: for many texts a fast guess at the
// widest (GetCharWidth32; the control's measure of a whole text may differ
// a little, by kerning or by characters that combine).
class TTextWidths {
public:
    explicit TTextWidths(HWND window);
    ~TTextWidths();
    TTextWidths(const TTextWidths&) = delete;
    TTextWidths& operator=(const TTextWidths&) = delete;
    int Of(std::wstring_view text);

private:
    HWND FWindow;
    HDC FDc;
    HGDIOBJ FOldFont;
    std::vector<int> FWidths;  // by code unit; -1 not asked yet
};

}  // namespace win32
