// One move-only owner for every kind of Windows handle.
//
// A UniqueHandle closes what it holds when it is destroyed, reset or assigned
// over. It cannot be copied, so a handle is closed exactly once. put() closes
// the old handle before handing out the address for an API to fill in.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

template <typename Traits>
class UniqueHandle {
public:
    using Type = typename Traits::Type;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Type handle) noexcept : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Type get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }

    // Closes the present handle and returns the address to receive a new one.
    Type* put() noexcept {
        reset();
        return &handle_;
    }
    Type release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    void reset(Type handle = Traits::Invalid()) noexcept {
        Type old = std::exchange(handle_, handle);
        if (old != Traits::Invalid()) Traits::Close(old);
    }

private:
    Type handle_ = Traits::Invalid();
};

// The predefined roots (HKEY_CURRENT_USER and its kin) are never closed:
// opening a root with an empty subkey hands back the root itself.
inline bool IsPredefinedKey(HKEY key) noexcept {
    const auto value = reinterpret_cast<ULONG_PTR>(key);
    const auto base = reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT);
    return value - base < 0x100;
}

struct KeyTraits {
    using Type = HKEY;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept {
        if (!IsPredefinedKey(h)) ::RegCloseKey(h);
    }
};

struct KernelHandleTraits {  // files, processes, events
    using Type = HANDLE;
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) noexcept { ::CloseHandle(h); }
};

template <typename T>
struct GdiTraits {
    using Type = T;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::DeleteObject(h); }
};

struct IconTraits {
    using Type = HICON;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::DestroyIcon(h); }
};

struct MenuTraits {
    using Type = HMENU;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::DestroyMenu(h); }
};

// A window this program created; a window already destroyed with its parent
// or by the user must be released first (the window base class does that on
// WM_NCDESTROY).
struct WindowTraits {
    using Type = HWND;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::DestroyWindow(h); }
};

struct MemoryDcTraits {  // from CreateCompatibleDC
    using Type = HDC;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::DeleteDC(h); }
};

struct ModuleTraits {  // from LoadLibrary and LoadLibraryEx
    using Type = HMODULE;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::FreeLibrary(h); }
};

using UniqueHkey = UniqueHandle<KeyTraits>;
using UniqueFile = UniqueHandle<KernelHandleTraits>;
using UniqueHfont = UniqueHandle<GdiTraits<HFONT>>;
using UniqueHbitmap = UniqueHandle<GdiTraits<HBITMAP>>;
using UniqueHbrush = UniqueHandle<GdiTraits<HBRUSH>>;
using UniqueHicon = UniqueHandle<IconTraits>;
using UniqueHmenu = UniqueHandle<MenuTraits>;
using UniqueHwnd = UniqueHandle<WindowTraits>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueHpen = UniqueHandle<GdiTraits<HPEN>>;
using UniqueHmodule = UniqueHandle<ModuleTraits>;

}  // namespace win32
