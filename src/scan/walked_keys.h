// The keys the walk is inside of, by their native names (the registry's own
// name of each key, \REGISTRY\...). Two ways to one key give one name: the
// user's key under HKEY_CURRENT_USER and under HKEY_USERS, a registry link and
// the key it leads to. A key whose name is that of a key the walk is inside
// of leads back into it: entering it would go round for ever.
//
// Only keys with subkeys are entered here: a key without any cannot be one
// the walk is inside of. The names are kept as runs: a key below the
// innermost one by one more name extends its run, any other (a start key, a
// link) begins a run of its own; each run is one string, so a deep tree costs
// its deepest name once, not once per level.
//
// Error model: nothing here fails or throws (but for memory).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scan {

// True when the two native names are the same, compared as the registry
// compares names (without regard to case).
bool SameNativeName(std::wstring_view a, std::wstring_view b) noexcept;

class TWalkedKeys {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void Clear() noexcept;

    // How many keys the walk is inside of here.
    size_t Depth() const noexcept { return FFrames.size(); }
    // True when the innermost key entered here has this path (the cursor's
    // current path length): a key opened below it is one level further.
    bool InnermostAt(size_t pathLength) const noexcept {
        return !FFrames.empty() && FFrames.back().PathLength == pathLength;
    }

    // The depth (0 for the outermost) of the key the walk is inside of that
    // has this native name; kNone when there is none.
    size_t InsideOf(std::wstring_view native) const;

    // The walk enters the key with this native name; pathLength is the
    // length of its current path, belowInnermost whether it was opened
    // directly below the innermost key entered here.
    void Enter(std::wstring_view native, size_t pathLength, bool belowInnermost);
    // The walk leaves the innermost key it entered.
    void Leave() noexcept;

private:
    struct TFrame {
        size_t Run;
        size_t NativeLength;  // its name is this long a prefix of its run's
        size_t PathLength;
    };
    struct TRun {
        std::wstring Name;  // the name of the run's innermost key
        size_t FirstFrame;
    };

    // The prefix of `name`, at a name boundary, that `native` equals.
    static bool IsNativePrefix(std::wstring_view native, std::wstring_view name) noexcept;

    std::vector<TFrame> FFrames;
    std::vector<TRun> FRuns;
};

}  // namespace scan
