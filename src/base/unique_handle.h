// One move-only owner for every kind of Windows handle, and one line per kind.
//
// A UniqueAny<T, Close, Invalid> holds a T and calls Close on it when it is
// destroyed, reset or assigned over, unless it holds the kind's invalid value.
// It cannot be copied, so a handle is closed exactly once. put() closes the
// old handle before handing out the address for an API to fill in.
//
// Two kinds of "no handle" are kept apart, as the API that makes each handle
// reports failure: most handles are null when absent (NullInvalid), while
// CreateFile and FindFirstFile hand back INVALID_HANDLE_VALUE
// (InvalidHandleValue). A null in a file owner, or INVALID_HANDLE_VALUE (also
// the current-process pseudo handle) in a null-invalid owner, counts as held.
//
// Error model: nothing here fails or throws. What a close function returns is
// ignored: after a failed close there is nothing left to do with the handle.
// After an API fails on put(), the owner holds whatever the API left there
// (usually the invalid value): decide by the API's result, not by the owner.
//
// Scoped kinds that need more than the handle (a window DC and its window,
// BeginPaint/EndPaint, a selected GDI object) are in win32/scoped_gdi.h.
#pragma once

#include <windows.h>
#include <objbase.h>  // CoTaskMemFree

#include <utility>

namespace base {

// Null means no handle.
template <typename T>
struct NullInvalid {
    static T Value() noexcept { return nullptr; }
};

// INVALID_HANDLE_VALUE means no handle (CreateFile, FindFirstFile).
struct InvalidHandleValue {
    static HANDLE Value() noexcept { return INVALID_HANDLE_VALUE; }
};

template <typename T, auto Close, typename Invalid = NullInvalid<T>>
class UniqueAny {
public:
    using Type = T;

    UniqueAny() noexcept = default;
    explicit UniqueAny(T handle) noexcept : FHandle(handle) {}
    UniqueAny(UniqueAny&& other) noexcept : FHandle(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    ~UniqueAny() { reset(); }

    T get() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != Invalid::Value(); }

    // Closes the present handle and returns the address to receive a new one.
    // The old handle is gone before the call runs: to open a child of the
    // held key, open into a second owner and move that over.
    T* put() noexcept {
        reset();
        return &FHandle;
    }
    // Gives the handle up without closing it; the owner is left empty.
    T release() noexcept { return std::exchange(FHandle, Invalid::Value()); }
    // Closes the present handle and takes the given one. Resetting to the
    // handle already held keeps it open.
    void reset(T handle = Invalid::Value()) noexcept {
        const T old = std::exchange(FHandle, handle);
        if (old != Invalid::Value() && old != handle) Close(old);
    }

private:
    T FHandle = Invalid::Value();
};

// The predefined roots (HKEY_CURRENT_USER and its kin) are never closed:
// opening a root with an empty subkey hands back the root itself.
inline bool IsPredefinedKey(HKEY key) noexcept {
    const auto value = reinterpret_cast<ULONG_PTR>(key);
    const auto base = reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT);
    return value - base < 0x100;
}

inline void CloseKeyUnlessPredefined(HKEY key) noexcept {
    if (!IsPredefinedKey(key)) ::RegCloseKey(key);
}

// Kernel handles.
using UniqueHandle = UniqueAny<HANDLE, ::CloseHandle>;  // events, processes, threads, pipes
using UniqueFile = UniqueAny<HANDLE, ::CloseHandle, InvalidHandleValue>;  // CreateFile
using UniqueFind = UniqueAny<HANDLE, ::FindClose, InvalidHandleValue>;    // FindFirstFile
using UniqueHkey = UniqueAny<HKEY, CloseKeyUnlessPredefined>;

// Window manager and GDI objects. UniqueHwnd: a window this program created;
// a window already destroyed with its parent or by the user must be released
// first (the window base class does that on WM_NCDESTROY).
using UniqueHwnd = UniqueAny<HWND, ::DestroyWindow>;
using UniqueHmenu = UniqueAny<HMENU, ::DestroyMenu>;
using UniqueHicon = UniqueAny<HICON, ::DestroyIcon>;
using UniqueHfont = UniqueAny<HFONT, ::DeleteObject>;
using UniqueHbitmap = UniqueAny<HBITMAP, ::DeleteObject>;
using UniqueHbrush = UniqueAny<HBRUSH, ::DeleteObject>;
using UniqueHpen = UniqueAny<HPEN, ::DeleteObject>;
using UniqueMemoryDc = UniqueAny<HDC, ::DeleteDC>;  // CreateCompatibleDC; GetDC is UniqueWindowDc
using UniqueHmodule = UniqueAny<HMODULE, ::FreeLibrary>;  // LoadLibrary, LoadLibraryEx
using UniqueHglobal = UniqueAny<HGLOBAL, ::GlobalFree>;   // GlobalAlloc, until handed to the system

// Memory an API allocated for its caller: CoTaskMem (SHGetKnownFolderPath)
// and LocalAlloc (FormatMessage with FORMAT_MESSAGE_ALLOCATE_BUFFER).
template <typename T>
using UniqueCoTaskMem = UniqueAny<T*, ::CoTaskMemFree>;
template <typename T>
using UniqueLocalMem = UniqueAny<T*, ::LocalFree>;
using UniqueCoTaskMemString = UniqueCoTaskMem<wchar_t>;
using UniqueLocalString = UniqueLocalMem<wchar_t>;

}  // namespace base
