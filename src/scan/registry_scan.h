// The registry scan: walks HKEY_CURRENT_USER, HKEY_USERS and
// HKEY_LOCAL_MACHINE\Software depth first, checks the name and the data of
// every string value, and adds a finding to the window for each one that
// fails the reference check.
//
// The walk keeps each parent's handle open while it walks the keys below and
// comes back to it without a registry call; it opens the parent again by its
// absolute path only when the registry may have changed meanwhile, or when a
// subkey or the listing's end cannot be asked of the handle it holds. After
// the subkeys it listed, it asks the registry for one more past the listing's
// end, and walks the subkeys that were added while it was below that key.
//
// Each key with subkeys is known by its native name (scan/walked_keys.h): a
// key that is one the walk is inside of (a registry link to a key above it)
// is not entered, and nothing is listed through it. A key that is one walked
// whole before under another name (HKEY_USERS\<SID> after HKEY_CURRENT_USER,
// a link to a key walked before) is not walked again: the findings listed
// below it are listed again, in their order, with this key's texts, as a
// second walk would have found them had nothing changed meanwhile. The
// status line names it once, and events run once, as for a walked key. No
// key deeper than kMaxWalkDepth below its start key is entered: the
// registry holds none, and only a chain of links could lead there. A key
// whose walk stopped at the limit is not walked again when reached again:
// at the same depth or deeper it lists what that walk found down to the
// limit as counted from here; higher up, all that walk found, and no deeper.
// A chain of links deeper than the limit thus stops there, and each of its
// keys costs the same at any depth.
//
// The window is told outcomes (base/message.h): the status line names the
// key being read (miScanAnalyzing) and then counts the rows (miScanFound);
// a scan that found nothing ends with an information box
// (miScanNothingFound).
//
// Error model: a key that cannot be opened is passed over with its subtree.
// A parent that cannot be reopened (miScanCannotOpenKey with its path and
// its root's name) and the cursor's read errors throw base::EAppError out of
// Start. The scan has then ended as a stopped one does, without its box: the
// status line counts the rows found so far, which stay listed, Start is
// enabled, Stop disabled, and Remove enabled when there are rows.
#pragma once

#include <string>
#include <vector>

#include "scan/installer_product.h"
#include "scan/reference_check.h"
#include "scan/registry_cursor.h"
#include "scan/scan_filter.h"
#include "scan/scan_window.h"
#include "scan/walked_keys.h"

namespace scan {

class TRegistryScan {
public:
    // Levels below a start key; the registry's own trees are at most 512 deep.
    static constexpr size_t kMaxWalkDepth = 512;

    TRegistryScan(TRegistryCursor& registry, IScanWindow& window, IReferenceServices& services)
        : FRegistry(registry), FWindow(window), FServices(services) {}

    // The Start command: clears the details and the list, then scans.
    void Start();
    // The Stop command: the running scan ends at its next look at the flag.
    void Stop();

    // The keys and values every later scan passes over (nullptr: none). The
    // filter must outlive the scans that use it.
    void SetFilter(IScanFilter* filter) noexcept { FFilter = filter; }

    // Whether a key walked whole before under another name is listed again
    // from what that walk found (the default), or walked again as any key:
    // the tests and the benchmark compare the two.
    void SetListingAgain(bool listAgain) noexcept { FListAgain = listAgain; }

    // The check every later scan applies: the standard one (CheckReference)
    // or the thorough one (thorough_check.h). A scan keeps the check it
    // began with.
    void SetThorough(bool thorough) noexcept { FThorough = thorough; }
    bool Thorough() const noexcept { return FThorough; }

    // The scan with its button states, as Start and Remove both run it:
    // Stop enabled while it runs, Start enabled once it returns, also when
    // an error ended it.
    void RunScan();

    // True while a scan, or a TBusy, is on the stack. Start and Remove do
    // nothing then: they would run inside the scan's own event pump.
    bool IsScanning() const noexcept { return FScanning; }

    // Remove's reading and deleting, which run the event pump as a scan
    // does: while one lives, IsScanning() is true, so that no command starts
    // in that pump, and a close of the window asks it to stop (Stop, then
    // StopRequested(), which it clears when it begins).
    class TBusy {
    public:
        explicit TBusy(TRegistryScan& scan) : FScan(scan), FWasScanning(scan.FScanning) {
            FScan.FScanning = true;
            FScan.FStopScan = false;
        }
        ~TBusy() { FScan.FScanning = FWasScanning; }
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;

    private:
        TRegistryScan& FScan;
        bool FWasScanning;
    };
    bool StopRequested() const noexcept { return FStopScan; }
    int FoundCount() const noexcept { return FFoundCount; }

    void ScanRegistry();
    void ScanSubKeys();
    void ScanValues(const std::wstring& keyName);

private:
    // Listings of one key: the first, and those that follow subkeys added
    // while the walk was below it.
    static constexpr int kMaxListings = 8;

    // How the walk goes into a key it just opened.
    enum class TEntry {
        enPlain,        // walked; no key can be inside it, or it cannot be named
        enNamed,        // walked, and entered in FWalked (left again after it)
        enLoop,         // one the walk is inside of: not walked
        enListedAgain,  // walked whole before: its findings listed again
    };
    // For the key `name` just opened below the key at parentPathLength.
    TEntry EnterKey(const std::wstring& name, size_t parentPathLength);
    // The path that the key paths of the current key's findings begin with:
    // its absolute path, empty for a root's start key.
    std::wstring KeyPathPrefix() const;
    // Lists again, under the current key's texts, the findings of the key
    // walked whole that it is the same as, as far down as a walk from this
    // key's depth would go and no deeper than that key's walk went.
    void ListAgain(const std::wstring& keyName, const TWalkedKeys::TSource& source, size_t depth);
    // True when the filter passes over, under the current key's name, the
    // key or the value of a finding listed belowLength characters into its
    // key text below the same key under another name.
    bool SkippedHere(const TFinding& found, size_t belowLength);
    // Adds a finding to the window and keeps it for the same keys under
    // another name.
    void ListFinding(TFinding finding);

    // ScanSubKeys, for a key opened when ChangesSeen() was changesAtOpen.
    void WalkSubKeys(size_t changesAtOpen);
    // Walks one subkey of the current key and comes back; false on Stop.
    bool WalkSubKey(const std::wstring& name);
    // An error ends the scan: the status line and the buttons as after a
    // stopped scan (no box; the error's own follows).
    void EndAfterError();
    // Opens the current key again by its path; throws miScanCannotOpenKey
    // when it is gone.
    void ReturnToCurrentKey();
    // listed: nothing ran since the key was listed, so its information read
    // then still holds.
    void AddFinding(const std::wstring& name, TRegDataType type, std::wstring_view data,
                    bool listed, TMissingReason reason);
    // The status line's count of the rows found.
    void ShowFoundCount();
    // The scan's check of a name or data; on false, `reason` says why.
    bool Passes(std::wstring_view text, TFailedText part, TMissingReason& reason);
    // Grows whenever the registry may have changed under the walk: events
    // ran in the pump, or the cursor met a key that went away.
    size_t ChangesSeen() const noexcept;

    // The scan state the commands share keeps its established F names; every
    // other field is FName.
    TRegistryCursor& FRegistry;
    int FFoundCount = 0;
    std::wstring FRootName;
    bool FStopScan = false;

    IScanWindow& FWindow;
    IReferenceServices& FServices;
    IReferenceServices* FCheck = &FServices;  // the system's answers, remembered per scan
    IScanFilter* FFilter = nullptr;
    bool FScanning = false;
    size_t FEventsRun = 0;  // pumps that ran events
    TWalkedKeys FWalked;
    bool FListAgain = true;
    std::vector<TFinding> FListed;  // this scan's findings, in their order
    size_t FDepth = 0;              // levels below the start key
    std::wstring FNative;           // the native name last asked, reused
    bool FThorough = false;
    bool FThoroughScan = false;  // the check of the scan that runs
    std::wstring FUserSid;       // whose variables the thorough check may expand
    TInstallerProducts FProducts{DisplayNameThrough(FRegistry.Api())};  // asked once per scan
};

}  // namespace scan
