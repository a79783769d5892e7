// The main window's parts as the design places them: sizes and positions at
// 96 dpi and the detail rows (the list's columns are the findings list's,
// ui/FindingsList.cpp).
//
// Error model: none; constants only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ui/TextIds.h"
#include "win32/controls.h"

namespace ui::main_layout {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr SIZE kOuterSize{564, 466};  // at 96 dpi
constexpr int kPanel1Height = 103;
constexpr int kPanel4Width = 88;
constexpr int kFieldHeight = 21;
constexpr int kFieldMinimum = 100;
// The status bar: the scan's text in the first part (two fifths of the
// width, at least this much), the focused row's reason in the second.
constexpr int kStatusFirstMinimum = 240;
// Start, Stop and Remove in Panel4: their left side, each one's top, and
// their size (one width for the three, wider where a text needs it).
constexpr int kButtonLeft = 8;
constexpr int kButtonTops[] = {8, 40, 72};
constexpr SIZE kButtonSize{75, 25};
// The least room between a detail label and its field, where a longer
// label pushes the field to the right.
constexpr int kLabelGap = 6;
// Where a field pushed right ends at the most: this far inside Panel3's
// right side, as the wide fields end in the design.
constexpr int kFieldEndMargin = 4;

constexpr DWORD kListExtendedStyles = LVS_EX_FULLROWSELECT | LVS_EX_FLATSB;

// Where each detail field and its label sit in Panel3, at 96 dpi, and how
// much narrower than the window the field is.
struct TDetailRow {
    UINT Caption;  // its text's id
    POINT Label;
    POINT Field;
    int Reduction;
};
constexpr TDetailRow kDetailRows[] = {
    {IDS_DETAIL_KEY, {16, 8}, {90, 5}, 200},
    {IDS_DETAIL_MODIFIED, {16, 32}, {112, 29}, 375},
    {IDS_DETAIL_NAME, {16, 56}, {90, 53}, 200},
    {IDS_DETAIL_DATA, {16, 80}, {74, 76}, 200},
};

}  // namespace ui::main_layout
