// The registry scan: walks HKEY_CURRENT_USER, HKEY_USERS and
// HKEY_LOCAL_MACHINE\Software depth first, checks the name and the data of
// every string value, and adds a finding to the window for each one that
// fails the reference check.
//
// The walk steps down into each subkey and back up through the cursor, which
// keeps each parent's handle open and opens it again by its path only after
// a change it has seen (scan/registry_cursor.h: change answers, and the
// events the scan ran, which it notes there). After the subkeys it listed,
// it asks the registry for one more past the listing's end, and walks the
// subkeys that were added while it was below that key. No key deeper than
// kMaxWalkDepth below its start key is entered: the registry holds none, and
// only a chain of links could lead there.
//
// Keys reached again under another name (HKEY_USERS\<SID> after
// HKEY_CURRENT_USER, a registry link) are the relister's (scan/relister.h,
// where the walk's terms are defined): at each key it opens the walk asks it
// whether to walk the key, pass over a loop or list it again, and tells it
// each finding listed and anything passed over. A key listed again is named
// once in the status line, and events run once, as for a walked key.
//
// The window is told outcomes (base/message.h): the list is emptied, the
// status line names the key being read (miScanAnalyzing) and then counts
// the rows (miScanFound); a scan that found nothing ends with an
// information box (miScanNothingFound). Whether a scan runs, whether a
// stop was asked, and what the buttons show are the window's (its command
// state): the scan only ends at its next look at the flag Stop sets.
//
// Error model: a key that cannot be opened is passed over with its subtree.
// A parent that cannot be reopened (miScanCannotOpenKey with its path and
// its root's name) and the cursor's read errors throw base::EAppError out of
// Start. The scan has then ended as a stopped one does, without its box: the
// status line counts the rows found so far, which stay listed.
#pragma once

#include <string>
#include <vector>

#include "scan/installer_product.h"
#include "scan/reference_check.h"
#include "scan/registry_cursor.h"
#include "scan/scan_filter.h"
#include "scan/relister.h"
#include "scan/scan_window.h"

namespace scan {

class TRegistryScan {
public:
    // Levels below a start key; the registry's own trees are at most 512 deep.
    static constexpr size_t kMaxWalkDepth = TRelister::kMaxWalkDepth;

    TRegistryScan(TRegistryCursor& registry, IScanWindow& window, IReferenceServices& services)
        : FRegistry(registry), FWindow(window), FServices(services), FRelister(registry) {}

    // A scan: empties the window's list, then walks the registry. Not to be
    // called while one runs (the window's command state sees to it).
    void Start();
    // The running scan ends at its next look at the flag; the window may
    // call it from inside the scan's event pump.
    void Stop();

    // The keys and values every later scan passes over (nullptr: none). The
    // filter must outlive the scans that use it.
    void SetFilter(IScanFilter* filter) noexcept { FFilter = filter; }

    // Whether a key walked whole before under another name is listed again
    // from what that walk found (the default), or walked again as any key:
    // the tests and the benchmark compare the two.
    void SetListingAgain(bool listAgain) noexcept { FRelister.SetListingAgain(listAgain); }

    // The check every later scan applies: the standard one (CheckReference)
    // or the thorough one (thorough_check.h). A scan keeps the check it
    // began with.
    void SetThorough(bool thorough) noexcept { FThoroughSetting = thorough; }
    bool Thorough() const noexcept { return FThoroughSetting; }

    int FoundCount() const noexcept { return FFoundCount; }

    void ScanRegistry();
    void ScanSubKeys();
    void ScanValues(const std::wstring& keyName);

private:
    // Listings of one key: the first, and those that follow subkeys added
    // while the walk was below it.
    static constexpr int kMaxListings = 8;

    // ScanSubKeys, for a key opened when the cursor's ChangesSeen() was
    // changesAtOpen.
    void WalkSubKeys(size_t changesAtOpen);
    // True when the current key has a subkey at `index`, past the end of
    // its last listing. walkedAny: a subkey of it was walked.
    bool HasSubKeyAt(DWORD index, bool walkedAny);
    // Walks one subkey of the current key and comes back; false on Stop.
    bool WalkSubKey(const std::wstring& name);
    // Lists again, under the current key's texts, what the relister found
    // for it.
    void ListAgain(const std::wstring& keyName, TRelister::TVisit& visit);
    // An error ends the scan: the status line as after a stopped scan (no
    // box; the error's own follows).
    void EndAfterError();
    // listed: nothing ran since the key was listed, so its information read
    // then still holds.
    void AddFinding(const std::wstring& name, TRegDataType type, std::wstring_view data,
                    bool listed, TMissingReason reason);
    // Adds a finding to the window and tells the relister.
    void ListFinding(TFinding finding);
    // The status line's count of the rows found.
    void ShowFoundCount();
    // The scan's check of a name or data; on false, `reason` says why.
    bool Passes(std::wstring_view text, TFailedText part, TMissingReason& reason);

    // The scan state the commands share keeps its established F names; every
    // other field is FName.
    TRegistryCursor& FRegistry;
    int FFoundCount = 0;
    bool FStopScan = false;

    IScanWindow& FWindow;
    IReferenceServices& FServices;
    // The running scan's answers: FServices through its cache.
    IReferenceServices* FCachedServices = &FServices;
    IScanFilter* FFilter = nullptr;
    TRelister FRelister;
    size_t FDepth = 0;              // of the current key, in levels below its start key
    bool FThoroughSetting = false;  // Settings, Thorough Scan: the check of scans to come
    bool FThoroughRunning = false;  // the running scan's check is the thorough one
    std::wstring FUserSid;          // whose variables the thorough check may expand
    TInstallerProducts FProducts{DisplayNameThrough(FRegistry.Api())};  // asked once per scan
};

}  // namespace scan
