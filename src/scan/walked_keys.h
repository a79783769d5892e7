// The keys the walk is inside of and the keys it walked whole, by their
// native names (the registry's own name of each key, \REGISTRY\...). Two ways
// to one key give one name: the user's key under HKEY_CURRENT_USER and under
// HKEY_USERS, a registry link and the key it leads to.
//
// A key whose name is that of a key the walk is inside of is a loop; one
// whose name is that of a key walked whole, or of a key below one, is listed
// again from that key's record (the walk's terms, "a loop", "passed over",
// "walked whole", "listed again", "cut by depth", are defined in
// scan/relister.h, which drives this record).
//
// Only keys with subkeys are entered here: a key without any cannot be one
// the walk is inside of, and walking it again costs what listing it again
// would. What is kept stays small, and each key entered or asked about costs
// the same whatever its depth and however many keys the walk is inside of:
// - the names of the keys the walk is inside of, as runs: a key one name
//   below the innermost one extends its run, any other (a start key, a link)
//   begins a run of its own; a run is one string, so a deep tree costs its
//   deepest name once, not once per level; an index by a hash of the name
//   finds a key among them, and a key above one, without going through them;
// - for each of those, the keys below it walked whole so far, by their own
//   name, with the range of findings under each; when it is itself walked
//   whole it passes on one such record to the key above it, or keeps one by
//   its whole name when it began a run, and these go with it;
// - for a key walked in part, its records of subkeys walked whole, by their
//   whole names.
// A key is walked in part when something below it was passed over. The
// keys a walk entered through links, and those it listed again, are written
// in one log, each name kept once: a record names the stretch of the log
// written while its key was walked. It is listed again only where none of them is a key
// the walk is inside of, or above one (where a second walk would find a loop
// the first did not).
// A key too deep to enter cuts the keys above it by depth only: their
// records keep how deep their walk went and that it was cut (MaxDepth,
// DepthCut), for the relister to list them again no deeper.
//
// Error model: nothing here fails or throws (but for memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scan {

// True when the two native names are the same, compared as the registry
// compares names (without regard to case).
bool SameNativeName(std::wstring_view a, std::wstring_view b) noexcept;
// True when `path` is `prefix` or a path below it, name by name ("\A\B" is
// below "\A", "\AB" is not); an empty prefix is above every path.
bool IsAtOrBelow(std::wstring_view prefix, std::wstring_view path) noexcept;

class TWalkedKeys {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // A key walked whole: its findings are [First, Last) of the scan's,
    // each with a key path whose first TextLength characters name this key.
    struct TWalked {
        size_t First = 0;
        size_t Last = 0;
        size_t TextLength = 0;
        bool ValuesChecked = true;  // false for a start key
        // The stretch of the log written while it was walked: the keys
        // entered through links and listed again below it.
        size_t LogFirst = 0;
        size_t LogLast = 0;
        size_t Depth = 0;       // its own, in levels below the start key
        size_t MaxDepth = 0;    // of the deepest key walked below it
        bool DepthCut = false;  // a key below it was too deep to enter
    };
    // A key to list again: the findings of Walked whose key path, past
    // TextLength, begins with Below (the path below the walked key, "" for
    // the key itself).
    struct TSource {
        const TWalked* Walked = nullptr;
        std::wstring_view Below;  // a view into the name asked about
    };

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

    // Where the findings of the key with this native name can be listed
    // again from; Walked is null when it is to be walked. belowInnermost:
    // the key was opened directly below the innermost key entered here.
    TSource WalkedWhole(std::wstring_view native, bool belowInnermost) const;

    // The walk enters the key with this native name; pathLength is the
    // length of its current path, firstFinding the index its findings will
    // begin at and textLength the length of the path its findings' key
    // paths begin with.
    void Enter(std::wstring_view native, size_t pathLength, bool belowInnermost,
               size_t firstFinding, size_t textLength, bool valuesChecked, size_t depth);
    // The walk leaves the innermost key it entered, its findings ending at
    // endFinding.
    void Leave(size_t endFinding);
    // The key with this native name was listed again from `walked`.
    void Relisted(std::wstring_view native, const TWalked& walked);

    // A key at `depth` was walked (or listed again down to it) below the
    // innermost key entered here.
    void Reached(size_t depth) noexcept;
    // A key below the innermost one was too deep to enter: the keys the walk
    // is inside of are cut by depth.
    void CutByDepth() noexcept;

    // Something was passed over: every key the walk is inside of is walked
    // in part.
    void CutAll() noexcept { FPartialFrom = 0; }
    // A loop back to the key at `depth`: the keys below it are walked in part.
    void CutBelow(size_t depth) noexcept;

private:
    struct TNameLess {
        bool operator()(std::wstring_view a, std::wstring_view b) const noexcept;
        using is_transparent = void;
    };
    using TWalkedMap = std::map<std::wstring, TWalked, TNameLess>;

    struct TFrame {
        size_t Run;
        size_t NativeLength;  // its name is this long a prefix of its run's
        size_t PathLength;
        size_t SavedPartialFrom;
        size_t Hash;         // of its name (NameHash)
        TWalked Walked;      // its findings so far, its depth, its stretch of the log
        TWalkedMap Subkeys;  // by their own names
    };
    struct TRun {
        std::wstring Name;  // the name of the run's innermost key
        size_t FirstFrame;
    };

    std::wstring_view NativeOf(size_t frame) const noexcept {
        return std::wstring_view(FRuns[FFrames[frame].Run].Name)
            .substr(0, FFrames[frame].NativeLength);
    }
    // The key the walk is inside of that has this name (of this hash).
    size_t FrameNamed(std::wstring_view native, size_t hash) const;
    // True when a key the walk is inside of has this name or one below it.
    bool OverlapsTheWalk(std::wstring_view native, size_t hash) const;
    // True when none of the keys in its stretch of the log is one the walk
    // is inside of, or above one.
    bool CanRelist(const TWalked& walked) const;
    // True when `native` is one name below the innermost key's, and that
    // key is the one it was opened below.
    bool ExtendsInnermost(std::wstring_view native, bool belowInnermost) const;
    // Writes the name in the log.
    void Log(std::wstring_view native);
    // Counts the names a key the walk is inside of is below (each of its
    // prefixes by their hashes) in or out.
    void CountAbove(std::wstring_view native, bool beginsRun, int step);

    std::vector<TFrame> FFrames;
    std::vector<TRun> FRuns;
    TWalkedMap FWhole;  // by whole names
    // The keys entered here from this depth on are walked in part.
    size_t FPartialFrom = kNone;
    // The frames by the hash of their names.
    std::unordered_multimap<size_t, size_t> FFrameOf;
    // How many keys the walk is inside of have a name of this hash, or are
    // below one.
    std::unordered_map<size_t, size_t> FAbove;
    // The log: names by their number in FNames, each name once.
    std::vector<uint32_t> FLog;
    std::vector<std::wstring> FNames;
    std::vector<size_t> FNameHashes;
    std::unordered_multimap<size_t, uint32_t> FNameOf;
};

}  // namespace scan
