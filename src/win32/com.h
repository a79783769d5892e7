// COM on the program's thread: the apartment that the application keeps for
// its run (win32/application.h says who initialises COM), and the owner of
// an interface pointer, one more kind of the one handle template.
//
// Error model: nothing here throws. An apartment that could not be entered
// says so through Entered(); an interface owner is empty when the call that
// was to fill it failed (decide by that call's HRESULT).
#pragma once

#include <windows.h>
#include <objbase.h>

#include "base/unique_handle.h"

namespace win32 {

// Enters a single-threaded apartment on this thread for its lifetime and
// leaves it again, when it was entered. A thread already in another kind of
// apartment keeps it: Entered() is then false.
class TComApartment {
public:
    TComApartment() noexcept
        : FEntered(SUCCEEDED(
              ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~TComApartment() {
        if (FEntered) ::CoUninitialize();
    }
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

    bool Entered() const noexcept { return FEntered; }

private:
    bool FEntered;
};

inline void ReleaseComObject(IUnknown* object) noexcept { object->Release(); }

// One reference to a COM object, released once: fill it with
// CoCreateInstance(..., reinterpret_cast<void**>(owner.put())).
template <typename T>
using UniqueComPtr = base::UniqueAny<T*, ReleaseComObject>;

}  // namespace win32
