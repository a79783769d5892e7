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
// Error model: a key that cannot be opened is passed over with its subtree.
// A parent that cannot be reopened ("Can not open key ...") and the cursor's
// read errors throw base::EAppError out of Start; the window's buttons are
// then left as they were at that moment, as is the list.
#pragma once

#include <string>
#include <vector>

#include "scan/reference_check.h"
#include "scan/registry_cursor.h"
#include "scan/scan_filter.h"
#include "scan/scan_window.h"

namespace scan {

class TRegistryScan {
public:
    TRegistryScan(TRegistryCursor& registry, IScanWindow& window, IReferenceServices& services)
        : FRegistry(registry), FWindow(window), FServices(services) {}

    // The Start command: clears the details and the list, then scans.
    void Start();
    // The Stop command: the running scan ends at its next look at the flag.
    void Stop();

    // The keys and values every later scan passes over (nullptr: none). The
    // filter must outlive the scans that use it.
    void SetFilter(IScanFilter* filter) noexcept { FFilter = filter; }

    // The scan with its button states, as Start and Remove both run it:
    // Stop enabled while it runs, Start enabled once it returns.
    void RunScan();

    // True while a scan is on the stack. Start and Remove do nothing then:
    // they would run inside the scan's own event pump.
    bool IsScanning() const noexcept { return FScanning; }
    bool StopRequested() const noexcept { return FStopScan; }
    int FoundCount() const noexcept { return FFoundCount; }

    void ScanRegistry();
    void ScanSubKeys();
    void ScanValues(const std::wstring& keyName);

private:
    // Listings of one key: the first, and those that follow subkeys added
    // while the walk was below it.
    static constexpr int kMaxListings = 8;

    // ScanSubKeys, for a key opened when ChangesSeen() was changesAtOpen.
    void WalkSubKeys(size_t changesAtOpen);
    // Walks one subkey of the current key and comes back; false on Stop.
    bool WalkSubKey(const std::wstring& name);
    // Opens the current key again by its path; throws "Can not open key
    // <path>" when it is gone.
    void ReturnToCurrentKey();
    // listed: nothing ran since the key was listed, so its information read
    // then still holds.
    void AddFinding(const std::wstring& name, TRegDataType type, std::wstring_view data,
                    bool listed);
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
};

}  // namespace scan
