// Whether a window shows every text of its controls whole, as a user would
// judge it on the screen, measured from outside the window's code: each
// visible push button's text (access key marked) beside its picture within
// its frame, each visible static text wrapped within its bounds, each list
// header's caption within its column, and no visible control overlapping a
// sibling or reaching past its parent's client area.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui_test_support {

// Every fault found in `window`'s controls, however deep, one line each
// naming the control ("Button 102 \"&Restore\": ..."); empty when all fits.
// Hidden controls, and those of a hidden parent below `window`, are passed
// over; `window` itself may be hidden.
std::vector<std::string> TextFitFaults(HWND window);

}  // namespace ui_test_support
