// Device contexts and selections that last one scope: each undoes, when it
// goes, what it did when it was made, on the same window or DC.
//
//   UniqueWindowDc     GetDC(window)              ReleaseDC(window, dc)
//   UniquePaintDc      BeginPaint(window, &ps)    EndPaint(window, &ps)
//   UniqueSelectedObject  SelectObject(dc, obj)   SelectObject(dc, previous)
//
// They can be neither copied nor moved: each is made, used and undone in one
// block. A DC from CreateCompatibleDC is owned by UniqueMemoryDc
// (win32/unique_handle.h).
//
// Error model: nothing here throws. When the call that starts a scope fails,
// get() is null, the object tests false and nothing is undone; drawing on a
// null DC fails harmlessly, so callers test only where a failure must change
// what they do.
#pragma once

#include <windows.h>

namespace win32 {

// A window's DC (the screen's when window is null), released to that window.
class UniqueWindowDc {
public:
    explicit UniqueWindowDc(HWND window) noexcept : FWindow(window), FDc(::GetDC(window)) {}
    ~UniqueWindowDc() {
        if (FDc != nullptr) ::ReleaseDC(FWindow, FDc);
    }
    UniqueWindowDc(const UniqueWindowDc&) = delete;
    UniqueWindowDc& operator=(const UniqueWindowDc&) = delete;

    HDC get() const noexcept { return FDc; }
    HWND Window() const noexcept { return FWindow; }
    explicit operator bool() const noexcept { return FDc != nullptr; }

private:
    HWND FWindow;
    HDC FDc;
};

// The DC for a WM_PAINT, ended on the window it began on.
class UniquePaintDc {
public:
    explicit UniquePaintDc(HWND window) noexcept
        : FWindow(window), FDc(::BeginPaint(window, &FPaint)) {}
    ~UniquePaintDc() {
        if (FDc != nullptr) ::EndPaint(FWindow, &FPaint);
    }
    UniquePaintDc(const UniquePaintDc&) = delete;
    UniquePaintDc& operator=(const UniquePaintDc&) = delete;

    HDC get() const noexcept { return FDc; }
    const PAINTSTRUCT& Paint() const noexcept { return FPaint; }
    explicit operator bool() const noexcept { return FDc != nullptr; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDc;
};

// A pen, brush, font or bitmap selected into a DC; the object it replaced is
// selected back on destruction, so the selected one can then be deleted.
// Not for regions: SelectObject copies a region and returns no object.
// Declare it after the owners of the DC and of the object, so that it goes
// first.
class UniqueSelectedObject {
public:
    UniqueSelectedObject(HDC dc, HGDIOBJ object) noexcept
        : FDc(dc), FPrevious(::SelectObject(dc, object)) {
        if (FPrevious == HGDI_ERROR) FPrevious = nullptr;
    }
    ~UniqueSelectedObject() {
        if (FPrevious != nullptr) ::SelectObject(FDc, FPrevious);
    }
    UniqueSelectedObject(const UniqueSelectedObject&) = delete;
    UniqueSelectedObject& operator=(const UniqueSelectedObject&) = delete;

    // The object that was selected before (null when the selection failed).
    HGDIOBJ Previous() const noexcept { return FPrevious; }
    explicit operator bool() const noexcept { return FPrevious != nullptr; }

private:
    HDC FDc;
    HGDIOBJ FPrevious;
};

}  // namespace win32
