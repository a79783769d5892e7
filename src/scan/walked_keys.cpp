#include "scan/walked_keys.h"

#include <windows.h>

#include <algorithm>

namespace scan {
namespace {

int CompareNames(std::wstring_view a, std::wstring_view b) noexcept {
    // One call compares at most INT_MAX characters; names are far shorter.
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE);
}

}  // namespace

bool SameNativeName(std::wstring_view a, std::wstring_view b) noexcept {
    return a.size() == b.size() && CompareNames(a, b) == CSTR_EQUAL;
}

bool IsAtOrBelow(std::wstring_view prefix, std::wstring_view path) noexcept {
    return prefix.size() <= path.size() &&
           (prefix.size() == path.size() || path[prefix.size()] == L'\\') &&
           SameNativeName(prefix, path.substr(0, prefix.size()));
}

bool TWalkedKeys::TNameLess::operator()(std::wstring_view a, std::wstring_view b) const noexcept {
    return CompareNames(a, b) == CSTR_LESS_THAN;
}

void TWalkedKeys::Clear() noexcept {
    FFrames.clear();
    FRuns.clear();
    FWhole.clear();
    FPartialFrom = kNone;
}

size_t TWalkedKeys::DeepestAbove(size_t run, std::wstring_view native) const {
    size_t low = FRuns[run].FirstFrame;
    size_t high = run + 1 < FRuns.size() ? FRuns[run + 1].FirstFrame : FFrames.size();
    // Each key of a run is below the one before it: those at or above
    // `native` come first.
    if (!IsAtOrBelow(NativeOf(low), native)) return kNone;
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (IsAtOrBelow(NativeOf(middle), native))
            low = middle;
        else
            high = middle;
    }
    return low;
}

size_t TWalkedKeys::InsideOf(std::wstring_view native) const {
    for (size_t run = 0; run < FRuns.size(); ++run) {
        const size_t frame = DeepestAbove(run, native);
        if (frame != kNone && FFrames[frame].NativeLength == native.size()) return frame;
    }
    return kNone;
}

bool TWalkedKeys::OverlapsTheWalk(std::wstring_view native) const {
    // A run's innermost key is below every other key of it.
    for (const TRun& run : FRuns)
        if (IsAtOrBelow(native, run.Name)) return true;
    return false;
}

bool TWalkedKeys::CanRelist(const TWalked& walked) const {
    for (const std::wstring& foreign : walked.Foreign)
        if (OverlapsTheWalk(foreign)) return false;
    return true;
}

bool TWalkedKeys::ExtendsInnermost(std::wstring_view native, bool belowInnermost) const {
    if (!belowInnermost || FFrames.empty()) return false;
    const std::wstring& innermost = FRuns.back().Name;
    const size_t base = innermost.size();
    return native.size() > base + 1 && native[base] == L'\\' &&
           native.find(L'\\', base + 1) == std::wstring_view::npos &&
           SameNativeName(native.substr(0, base), innermost);
}

TWalkedKeys::TSource TWalkedKeys::WalkedWhole(std::wstring_view native, bool belowInnermost) const {
    const bool extends = ExtendsInnermost(native, belowInnermost);
    // Kept by whole names. A key one name below the innermost one can only
    // be such a key itself: a key above it kept so would have been listed
    // again instead of entered.
    for (size_t length = native.size();;) {
        const auto kept = FWhole.find(native.substr(0, length));
        if (kept != FWhole.end() && CanRelist(kept->second))
            return TSource{&kept->second, native.substr(length)};
        const size_t cut =
            extends ? std::wstring_view::npos : native.substr(0, length).rfind(L'\\');
        if (cut == std::wstring_view::npos || cut == 0) break;
        length = cut;
    }
    // Walked whole below a key the walk is inside of. Below the innermost
    // run's keys a key one name further is being entered, not walked.
    for (size_t run = 0; run < FRuns.size(); ++run) {
        if (extends && run + 1 == FRuns.size()) continue;
        const size_t frame = DeepestAbove(run, native);
        if (frame == kNone || FFrames[frame].NativeLength >= native.size()) continue;
        const std::wstring_view rest = native.substr(FFrames[frame].NativeLength + 1);
        const std::wstring_view name = rest.substr(0, rest.find(L'\\'));
        const auto kept = FFrames[frame].Subkeys.find(name);
        if (kept != FFrames[frame].Subkeys.end() && CanRelist(kept->second))
            return TSource{&kept->second, rest.substr(name.size())};
    }
    return {};
}

void TWalkedKeys::Enter(std::wstring_view native, size_t pathLength, bool belowInnermost,
                        size_t firstFinding, size_t textLength, bool valuesChecked) {
    if (ExtendsInnermost(native, belowInnermost)) {
        // One more name below the innermost key: the same run, one longer.
        FRuns.back().Name.append(native.substr(FRuns.back().Name.size()));
    } else {
        FRuns.push_back(TRun{std::wstring(native), FFrames.size()});
    }
    FFrames.push_back(TFrame{FRuns.size() - 1,
                             native.size(),
                             pathLength,
                             FPartialFrom,
                             TWalked{firstFinding, firstFinding, textLength, valuesChecked, {}},
                             {}});
    FPartialFrom = kNone;
}

void TWalkedKeys::AddForeign(size_t frame, std::wstring_view native) {
    if (IsAtOrBelow(NativeOf(frame), native)) return;  // in its own tree
    std::vector<std::wstring>& foreign = FFrames[frame].Walked.Foreign;
    for (const std::wstring& known : foreign)
        if (IsAtOrBelow(known, native)) return;
    foreign.emplace_back(native);
}

void TWalkedKeys::Relisted(std::wstring_view native, const TWalked& walked) {
    if (FFrames.empty()) return;
    AddForeign(FFrames.size() - 1, native);
    for (const std::wstring& foreign : walked.Foreign) AddForeign(FFrames.size() - 1, foreign);
}

void TWalkedKeys::CutBelow(size_t depth) noexcept {
    FPartialFrom = std::min(FPartialFrom, depth + 1);
}

void TWalkedKeys::Leave(size_t endFinding) {
    if (FFrames.empty()) return;
    const size_t index = FFrames.size() - 1;
    TFrame& frame = FFrames.back();
    frame.Walked.Last = endFinding;
    const bool whole = FPartialFrom > index;
    const bool beginsRun = FRuns[frame.Run].FirstFrame == index;
    const std::wstring native(NativeOf(index));
    if (index > 0) {
        // What it entered outside the key above it goes with that key too.
        for (const std::wstring& foreign : frame.Walked.Foreign) AddForeign(index - 1, foreign);
        if (beginsRun) AddForeign(index - 1, native);
    }
    if (whole && !beginsRun) {
        const size_t above = FFrames[index - 1].NativeLength;
        FFrames[index - 1].Subkeys.insert_or_assign(native.substr(above + 1),
                                                    std::move(frame.Walked));
    } else if (whole) {
        FWhole.insert_or_assign(native, std::move(frame.Walked));
    } else {
        // Its subkeys walked whole are still so, under their whole names.
        for (auto& [name, walked] : frame.Subkeys)
            FWhole.insert_or_assign(native + L"\\" + name, std::move(walked));
    }
    // A cut above this key holds for the keys it is below as well.
    FPartialFrom = std::min(frame.SavedPartialFrom, FPartialFrom < index ? FPartialFrom : kNone);
    if (beginsRun)
        FRuns.pop_back();
    else
        FRuns[frame.Run].Name.resize(FFrames[index - 1].NativeLength);
    FFrames.pop_back();
}

}  // namespace scan
