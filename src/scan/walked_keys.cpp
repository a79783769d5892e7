#include "scan/walked_keys.h"

#include <windows.h>

#include <algorithm>

namespace scan {

bool SameNativeName(std::wstring_view a, std::wstring_view b) noexcept {
    if (a.size() != b.size()) return false;
    // One call compares at most INT_MAX characters; names are far shorter.
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool TWalkedKeys::IsNativePrefix(std::wstring_view native, std::wstring_view name) noexcept {
    return native.size() <= name.size() &&
           (native.size() == name.size() || name[native.size()] == L'\\') &&
           SameNativeName(native, name.substr(0, native.size()));
}

void TWalkedKeys::Clear() noexcept {
    FFrames.clear();
    FRuns.clear();
}

size_t TWalkedKeys::InsideOf(std::wstring_view native) const {
    for (size_t run = 0; run < FRuns.size(); ++run) {
        const size_t first = FRuns[run].FirstFrame;
        if (native.size() < FFrames[first].NativeLength || !IsNativePrefix(native, FRuns[run].Name))
            continue;
        // The run's keys have ever longer names: the one this long is it.
        const size_t end = run + 1 < FRuns.size() ? FRuns[run + 1].FirstFrame : FFrames.size();
        const auto at = std::lower_bound(
            FFrames.begin() + static_cast<std::ptrdiff_t>(first),
            FFrames.begin() + static_cast<std::ptrdiff_t>(end), native.size(),
            [](const TFrame& frame, size_t length) { return frame.NativeLength < length; });
        if (at != FFrames.begin() + static_cast<std::ptrdiff_t>(end) &&
            at->NativeLength == native.size())
            return static_cast<size_t>(at - FFrames.begin());
    }
    return kNone;
}

void TWalkedKeys::Enter(std::wstring_view native, size_t pathLength, bool belowInnermost) {
    if (belowInnermost && !FFrames.empty()) {
        std::wstring& runName = FRuns.back().Name;
        const size_t base = runName.size();
        // One more name below the innermost key: the same run, one longer.
        if (native.size() > base + 1 && native[base] == L'\\' &&
            native.find(L'\\', base + 1) == std::wstring_view::npos &&
            SameNativeName(native.substr(0, base), runName)) {
            runName.append(native.substr(base));
            FFrames.push_back(TFrame{FRuns.size() - 1, native.size(), pathLength});
            return;
        }
    }
    FRuns.push_back(TRun{std::wstring(native), FFrames.size()});
    FFrames.push_back(TFrame{FRuns.size() - 1, native.size(), pathLength});
}

void TWalkedKeys::Leave() noexcept {
    if (FFrames.empty()) return;
    const TFrame frame = FFrames.back();
    FFrames.pop_back();
    if (FRuns[frame.Run].FirstFrame == FFrames.size())
        FRuns.pop_back();
    else
        FRuns[frame.Run].Name.resize(FFrames.back().NativeLength);
}

}  // namespace scan
