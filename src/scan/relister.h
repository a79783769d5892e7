// The relisting of keys walked before: what the registry walk
// (scan/registry_scan.h) tells of its way, and how it goes on at each key it
// opens. It owns the walked keys (scan/walked_keys.h) and the findings listed
// below each key, and is told through a few hooks: a key opened (a TVisit,
// which leaves the key again when it goes), a finding listed, something
// passed over, a key too deep to enter.
//
// The walk's terms, as it and this unit use them:
// - entered: a key with subkeys that the walk can name (by its native name)
//   is entered when it opens it to walk it, and left when it comes back; the
//   walk is inside of the keys it entered and has not left.
// - a loop: a key opened whose native name is that of a key the walk is
//   inside of (a registry link to a key above it). It is not walked.
// - passed over: a key or value the filter skipped, a Stop, a loop: below a
//   key, something that the same key reached under another name might not
//   pass over.
// - walked whole: a key the walk left with nothing passed over below it;
//   any other key it left is walked in part.
// - listed again: a key opened whose native name is that of a key walked
//   whole, or of a key below one, is not walked again: the findings that
//   walk listed below it are listed again under this key's texts, in their
//   order, as a second walk would have found them had nothing changed
//   meanwhile.
// - cut by depth: a key below had to be passed over at the walk's depth limit
//   (kMaxWalkDepth below its start key). Such a key, walked whole otherwise,
//   is listed again from what its walk found down to that limit, counted
//   from where it is reached again, and never deeper than its walk went.
//
// Error model: nothing here throws (but for memory). The registry calls it
// makes, the cursor's ListedKeyInfo and NativeName, answer for the key just
// opened; one that cannot be named is walked as a key without subkeys is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/finding.h"
#include "scan/registry_cursor.h"
#include "scan/scan_filter.h"
#include "scan/walked_keys.h"

namespace scan {

class TRelister {
public:
    // Levels below a start key; the registry's own trees are at most 512 deep.
    static constexpr size_t kMaxWalkDepth = 512;

    explicit TRelister(TRegistryCursor& registry) : FRegistry(registry) {}
    TRelister(const TRelister&) = delete;
    TRelister& operator=(const TRelister&) = delete;

    // Whether a key walked whole before is listed again (the default) or
    // walked again as any key.
    void SetListingAgain(bool listAgain) noexcept { FListingAgain = listAgain; }

    // One scan: nothing is kept from before it, and what it kept is freed
    // when it ends, errors included. The filter (nullptr: none) is the
    // scan's, and must outlive it.
    class TScanScope {
    public:
        TScanScope(TRelister& relister, IScanFilter* filter);
        ~TScanScope();
        TScanScope(const TScanScope&) = delete;
        TScanScope& operator=(const TScanScope&) = delete;

    private:
        TRelister& FRelister;
    };

    // How the walk goes on with a key it just opened.
    enum class TEntry {
        enWalk,       // its values checked and its subkeys walked
        enLoop,       // a loop: not walked
        enListAgain,  // not walked: its findings listed again (NextRelisted)
    };

    // The walk at the cursor's current key, from its opening until the walk
    // comes back from it (or ends, errors included): a key entered is left
    // when this goes, with the findings listed by then.
    class TVisit {
    public:
        // A start key just opened (or none, when it did not open): always
        // walked, its own values never checked.
        explicit TVisit(TRelister& relister);
        // The subkey `name` of the key before, just opened by the cursor's
        // step down, `depth` levels below its start key.
        TVisit(TRelister& relister, std::wstring_view name, size_t depth);
        ~TVisit();
        TVisit(const TVisit&) = delete;
        TVisit& operator=(const TVisit&) = delete;

        TEntry Entry() const noexcept { return FEntry; }
        // enListAgain: true when this key's own values are to be checked
        // first (the key walked whole was a start key, whose values were not).
        bool ChecksValues() const noexcept { return FChecksValues; }
        // enListAgain: the next finding listed again under this key's texts,
        // in the order its walk listed them; false after the last. One that
        // the filter passes over under this key's name is passed over.
        bool NextRelisted(TFinding& finding);

    private:
        void Enter(std::wstring_view name);
        void PrepareRelisting(const TWalkedKeys::TSource& source);
        // True when the filter passes over, under this key's name, the key or
        // the value of a finding of the key walked whole.
        bool SkippedHere(const TFinding& found) const;

        TRelister& FRelister;
        const size_t FDepth;
        TEntry FEntry = TEntry::enWalk;
        bool FEntered = false;  // in the walked keys, to be left
        // What is listed again (enListAgain): the findings [FNext, FLast) of
        // the key walked whole that lie at or below FBelow past its first
        // FTextLength characters, no deeper than FRoom levels below it when
        // its walk went deeper (FTooDeep).
        bool FChecksValues = false;
        size_t FNext = 0;
        size_t FLast = 0;
        size_t FTextLength = 0;
        std::wstring FBelow;
        bool FTooDeep = false;
        size_t FRoom = 0;
        TRegistryKey FKey;  // this key's root and the path its findings' key paths begin with
    };

    // Hooks of the walk.
    // A finding listed (found, or listed again), kept for the same keys under
    // another name.
    void Listed(const TFinding& finding) { FListed.push_back(finding); }
    // Something passed over: every key the walk is inside of is walked in
    // part.
    void PassedOver() noexcept { FWalked.CutAll(); }
    // A subkey below the current key not entered at the depth limit: the
    // keys the walk is inside of are cut by depth.
    void TooDeep() noexcept { FWalked.CutByDepth(); }

private:
    // The path that the key paths of the current key's findings begin with:
    // its absolute path, empty for a root's start key.
    std::wstring KeyPathPrefix() const;

    TRegistryCursor& FRegistry;
    IScanFilter* FFilter = nullptr;  // the running scan's
    bool FListingAgain = true;
    TWalkedKeys FWalked;
    std::vector<TFinding> FListed;  // the running scan's findings, in their order
    std::wstring FNative;           // the native name last asked, reused
};

}  // namespace scan
