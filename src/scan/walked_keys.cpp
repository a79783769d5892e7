#include "scan/walked_keys.h"

#include <windows.h>

#include <algorithm>
#include <unordered_set>

#include "base/registry_names.h"

namespace scan {
namespace {

// A character as the hash sees it: the same for any two characters the
// registry takes for one. ASCII letters count without their case; every
// other character, and the letters another one may stand for without its
// case (I, S), count as one.
size_t Folded(wchar_t c) noexcept {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
    return c >= 0x80 || c == L'I' || c == L'S' ? 0x80 : static_cast<size_t>(c);
}

// FNV-1a, of the width of size_t (32 bits in the i686 build).
constexpr bool kWideHash = sizeof(size_t) > 4;
constexpr size_t kHashStart =
    kWideHash ? static_cast<size_t>(1469598103934665603ull) : static_cast<size_t>(2166136261u);
constexpr size_t kHashPrime =
    kWideHash ? static_cast<size_t>(1099511628211ull) : static_cast<size_t>(16777619u);
size_t HashStep(size_t hash, wchar_t c) noexcept { return (hash ^ Folded(c)) * kHashPrime; }

// The same for any two names SameNativeName takes for one.
size_t NameHash(std::wstring_view name) noexcept {
    size_t hash = kHashStart;
    for (const wchar_t c : name) hash = HashStep(hash, c);
    return hash;
}

// Calls visit(hash) for each name above `name` and for `name` itself, in
// that order, as IsAtOrBelow takes them: each prefix that ends before a
// backslash.
template <typename TVisit>
void ForEachPrefixHash(std::wstring_view name, TVisit visit) {
    size_t hash = kHashStart;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == L'\\' && i > 0) visit(i, hash);
        hash = HashStep(hash, name[i]);
    }
    visit(name.size(), hash);
}

}  // namespace

bool SameNativeName(std::wstring_view a, std::wstring_view b) noexcept {
    return base::SameRegistryName(a, b);
}

bool IsAtOrBelow(std::wstring_view prefix, std::wstring_view path) noexcept {
    return prefix.size() <= path.size() &&
           (prefix.size() == path.size() || path[prefix.size()] == L'\\') &&
           SameNativeName(prefix, path.substr(0, prefix.size()));
}

bool TWalkedKeys::TNameLess::operator()(std::wstring_view a, std::wstring_view b) const noexcept {
    return base::CompareRegistryNames(a, b) < 0;
}

void TWalkedKeys::Clear() noexcept {
    FFrames.clear();
    FRuns.clear();
    FWhole.clear();
    FPartialFrom = kNone;
    FFrameOf.clear();
    FAbove.clear();
    std::vector<uint32_t>().swap(FLog);
    std::vector<std::wstring>().swap(FNames);
    std::vector<size_t>().swap(FNameHashes);
    FNameOf.clear();
}

size_t TWalkedKeys::FrameNamed(std::wstring_view native, size_t hash) const {
    const auto [first, last] = FFrameOf.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (SameNativeName(NativeOf(it->second), native)) return it->second;
    return kNone;
}

size_t TWalkedKeys::InsideOf(std::wstring_view native) const {
    return FrameNamed(native, NameHash(native));
}

bool TWalkedKeys::OverlapsTheWalk(std::wstring_view native, size_t hash) const {
    if (FAbove.find(hash) == FAbove.end()) return false;
    // A run's innermost key is below every other key of it.
    for (const TRun& run : FRuns)
        if (IsAtOrBelow(native, run.Name)) return true;
    return false;
}

bool TWalkedKeys::CanRelist(const TWalked& walked) const {
    for (size_t at = walked.LogFirst; at < walked.LogLast; ++at)
        if (OverlapsTheWalk(FNames[FLog[at]], FNameHashes[FLog[at]])) return false;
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
    // Walked whole below a key the walk is inside of: the deepest such key
    // of each run, runs in their order. Below the innermost run's keys a key
    // one name further is being entered, not walked.
    std::vector<std::pair<size_t, size_t>> prefixes;  // (length, hash), shortest first
    ForEachPrefixHash(native, [&](size_t length, size_t hash) {
        if (length < native.size()) prefixes.emplace_back(length, hash);
    });
    std::vector<size_t> deepest;  // per run with a key above `native`, the deepest
    for (auto prefix = prefixes.rbegin(); prefix != prefixes.rend(); ++prefix) {
        const auto [first, last] = FFrameOf.equal_range(prefix->second);
        for (auto it = first; it != last; ++it) {
            // Longest first: a run met before has its deepest key already,
            // so each run's name is compared once.
            const size_t frame = it->second;
            const auto seen = [&](size_t known) {
                return FFrames[known].Run == FFrames[frame].Run;
            };
            if (std::any_of(deepest.begin(), deepest.end(), seen)) continue;
            if (SameNativeName(NativeOf(frame), native.substr(0, prefix->first)))
                deepest.push_back(frame);
        }
    }
    std::sort(deepest.begin(), deepest.end(),
              [&](size_t a, size_t b) { return FFrames[a].Run < FFrames[b].Run; });
    for (const size_t frame : deepest) {
        if (extends && FFrames[frame].Run + 1 == FRuns.size()) continue;
        const std::wstring_view rest = native.substr(FFrames[frame].NativeLength + 1);
        const std::wstring_view name = rest.substr(0, rest.find(L'\\'));
        const auto kept = FFrames[frame].Subkeys.find(name);
        if (kept != FFrames[frame].Subkeys.end() && CanRelist(kept->second))
            return TSource{&kept->second, rest.substr(name.size())};
    }
    return {};
}

void TWalkedKeys::Log(std::wstring_view native) {
    const size_t hash = NameHash(native);
    const auto [first, last] = FNameOf.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (SameNativeName(FNames[it->second], native)) {
            FLog.push_back(it->second);
            return;
        }
    const auto number = static_cast<uint32_t>(FNames.size());
    FNames.emplace_back(native);
    FNameHashes.push_back(hash);
    FNameOf.emplace(hash, number);
    FLog.push_back(number);
}

void TWalkedKeys::CountAbove(std::wstring_view native, bool beginsRun, int step) {
    const auto count = [&](size_t hash) {
        if (step > 0) {
            ++FAbove[hash];
        } else {
            const auto it = FAbove.find(hash);
            if (it != FAbove.end() && --it->second == 0) FAbove.erase(it);
        }
    };
    // A key that extends a run is below the keys before it in the run,
    // which were counted with theirs.
    if (beginsRun)
        ForEachPrefixHash(native, [&](size_t, size_t hash) { count(hash); });
    else
        count(NameHash(native));
}

void TWalkedKeys::Enter(std::wstring_view native, size_t pathLength, bool belowInnermost,
                        size_t firstFinding, size_t textLength, bool valuesChecked, size_t depth) {
    const bool extends = ExtendsInnermost(native, belowInnermost);
    if (extends) {
        // One more name below the innermost key: the same run, one longer.
        FRuns.back().Name.append(native.substr(FRuns.back().Name.size()));
    } else {
        // Entered outside the tree of the key above it (a start key, a
        // link): in the log of the keys above, not its own.
        if (!FFrames.empty() && !IsAtOrBelow(NativeOf(FFrames.size() - 1), native)) Log(native);
        FRuns.push_back(TRun{std::wstring(native), FFrames.size()});
    }
    TWalked walked;
    walked.First = walked.Last = firstFinding;
    walked.TextLength = textLength;
    walked.ValuesChecked = valuesChecked;
    walked.LogFirst = FLog.size();
    walked.Depth = walked.MaxDepth = depth;
    const size_t hash = NameHash(native);
    FFrames.push_back(
        TFrame{FRuns.size() - 1, native.size(), pathLength, FPartialFrom, hash, walked, {}});
    FFrameOf.emplace(hash, FFrames.size() - 1);
    CountAbove(native, !extends, 1);
    FPartialFrom = kNone;
}

void TWalkedKeys::Relisted(std::wstring_view native, const TWalked& walked) {
    if (FFrames.empty()) return;
    if (!IsAtOrBelow(NativeOf(FFrames.size() - 1), native)) Log(native);
    // What its walk entered goes with the keys above this one too.
    FLog.reserve(FLog.size() + (walked.LogLast - walked.LogFirst));
    for (size_t at = walked.LogFirst; at < walked.LogLast; ++at) FLog.push_back(FLog[at]);
}

void TWalkedKeys::Reached(size_t depth) noexcept {
    if (!FFrames.empty())
        FFrames.back().Walked.MaxDepth = std::max(FFrames.back().Walked.MaxDepth, depth);
}

void TWalkedKeys::CutByDepth() noexcept {
    if (!FFrames.empty()) FFrames.back().Walked.DepthCut = true;
}

void TWalkedKeys::CutBelow(size_t depth) noexcept {
    FPartialFrom = std::min(FPartialFrom, depth + 1);
}

void TWalkedKeys::Leave(size_t endFinding) {
    if (FFrames.empty()) return;
    const size_t index = FFrames.size() - 1;
    TFrame& frame = FFrames.back();
    frame.Walked.Last = endFinding;
    frame.Walked.LogLast = FLog.size();
    const bool whole = FPartialFrom > index;
    const bool beginsRun = FRuns[frame.Run].FirstFrame == index;
    const std::wstring native(NativeOf(index));
    if (index > 0) {
        // What was reached and cut below it holds for the key above it too.
        TWalked& above = FFrames[index - 1].Walked;
        above.MaxDepth = std::max(above.MaxDepth, frame.Walked.MaxDepth);
        above.DepthCut = above.DepthCut || frame.Walked.DepthCut;
    }
    CountAbove(native, beginsRun, -1);
    const auto [first, last] = FFrameOf.equal_range(frame.Hash);
    for (auto it = first; it != last; ++it)
        if (it->second == index) {
            FFrameOf.erase(it);
            break;
        }
    if (whole && !beginsRun) {
        const size_t above = FFrames[index - 1].NativeLength;
        FFrames[index - 1].Subkeys.insert_or_assign(native.substr(above + 1), frame.Walked);
    } else if (whole) {
        FWhole.insert_or_assign(native, frame.Walked);
    } else {
        // Its subkeys walked whole are still so, under their whole names.
        for (auto& [name, walked] : frame.Subkeys)
            FWhole.insert_or_assign(native + L"\\" + name, walked);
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
