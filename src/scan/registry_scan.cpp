#include "scan/registry_scan.h"

#include <algorithm>
#include <iterator>

#include "scan/key_path.h"
#include "scan/reference_cache.h"
#include "scan/roots.h"
#include "base/app_error.h"

namespace scan {
namespace {

// Sets a value for as long as it lives, then puts back the old one.
template <typename T>
class TValueReset {
public:
    TValueReset(T& target, T value) : FTarget(target), FOld(target) { FTarget = value; }
    ~TValueReset() { FTarget = FOld; }
    TValueReset(const TValueReset&) = delete;
    TValueReset& operator=(const TValueReset&) = delete;

private:
    T& FTarget;
    T FOld;
};

bool IsStringType(TRegDataType type) {
    return type == TRegDataType::rdString || type == TRegDataType::rdExpandString;
}

}  // namespace

void TRegistryScan::Start() {
    if (FScanning) return;
    FWindow.ClearDetails();
    FWindow.ClearFindings();
    RunScan();
}

void TRegistryScan::Stop() {
    FStopScan = true;
    FWindow.EnableButton(TCommandButton::cbStart, true);
    FWindow.EnableButton(TCommandButton::cbStop, false);
}

void TRegistryScan::RunScan() {
    if (FScanning) return;
    const TValueReset<bool> scanning(FScanning, true);  // errors included
    FWindow.EnableButton(TCommandButton::cbStop, true);
    FWindow.EnableButton(TCommandButton::cbStart, false);
    FWindow.EnableButton(TCommandButton::cbRemove, false);
    FFoundCount = 0;
    ScanRegistry();
    FWindow.EnableButton(TCommandButton::cbStart, true);
    FWindow.EnableButton(TCommandButton::cbStop, false);
}

void TRegistryScan::ScanRegistry() {
    // The folder tests move the current directory; it is put back when the
    // scan ends, errors included.
    const TCurrentDirectoryKeeper currentDirectory;
    FStopScan = false;
    TReferenceCache answers(FServices);
    const TValueReset<IReferenceServices*> answering(FCheck, &answers);
    for (const TRootEntry& root : Roots()) {
        if (FStopScan) break;
        if (FFilter && FFilter->SkipsKey(root.Handle, L"", root.StartPath.substr(1))) continue;
        FRootName = root.Name;
        FRegistry.SetRootKey(root.Handle);
        FRegistry.OpenKey(root.StartPath);
        ScanSubKeys();
    }
    FWindow.SetStatusText(L"Number of invalid references: " + std::to_wstring(FFoundCount));
    if (FFoundCount == 0) {
        FWindow.ShowMessage(TMessageKind::mkInformation, L"No invalid references detected.");
        FWindow.EnableButton(TCommandButton::cbRemove, false);
    } else {
        FWindow.EnableButton(TCommandButton::cbRemove, true);
    }
}

void TRegistryScan::ScanSubKeys() { WalkSubKeys(ChangesSeen()); }

void TRegistryScan::WalkSubKeys(size_t changesAtOpen) {
    std::vector<std::wstring> names;
    DWORD listed = FRegistry.GetKeyNames(names);
    std::vector<std::wstring> walked;  // sorted; kept only once the key is listed again
    for (int listing = 1;; ++listing) {
        for (const std::wstring& name : names)
            if (!WalkSubKey(name)) return;
        // A subkey added while the walk was below this key shows past the
        // listing's end. A key that had none, and that nothing touched since
        // it was opened, is not asked again.
        if ((names.empty() && ChangesSeen() == changesAtOpen) || listing == kMaxListings) return;
        std::wstring next;
        auto answer = FRegistry.KeyNameAt(listed, next);
        if (answer == TRegistryCursor::TKeyNameAnswer::knFailed) {
            // Deleted and made again meanwhile, its handle stale: open it
            // again by its path, once. Gone for good, it ends this branch;
            // once a subkey was walked, that is a return that failed.
            if (!names.empty() || !walked.empty())
                ReturnToCurrentKey();
            else if (!FRegistry.ReopenCurrentKey())
                return;
            answer = FRegistry.KeyNameAt(listed, next);
        }
        if (answer != TRegistryCursor::TKeyNameAnswer::knName) return;
        // More subkeys than listed: list again, and walk those not walked.
        walked.insert(walked.end(), std::make_move_iterator(names.begin()),
                      std::make_move_iterator(names.end()));
        std::sort(walked.begin(), walked.end());
        listed = FRegistry.GetKeyNames(names);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::wstring& name) {
                                       return std::binary_search(walked.begin(), walked.end(),
                                                                 name);
                                   }),
                    names.end());
    }
}

bool TRegistryScan::WalkSubKey(const std::wstring& name) {
    if (FFilter && FFilter->SkipsKey(FRegistry.RootKey(), FRegistry.CurrentPath(), name))
        return true;  // not opened: nothing below it is asked
    size_t changes = ChangesSeen();
    bool opened = FRegistry.OpenSubKey(name);
    if (!opened && ChangesSeen() != changes) {
        // Not refused but not there: this key may have been deleted and made
        // again since its handle was taken. Open it again by its path, once,
        // and the name once more; a name that still fails is gone.
        ReturnToCurrentKey();
        opened = FRegistry.OpenSubKey(name);
        changes = ChangesSeen();
    }
    if (opened) {
        const size_t atOpen = ChangesSeen();
        ScanValues(name);
        if (FStopScan) return false;
        // A key without subkeys lists no names below, so walking it
        // directly answers the same as asking first whether it has any.
        WalkSubKeys(atOpen);
        if (FStopScan) return false;
        FRegistry.ReturnToParent();  // the kept handle: no registry call
    }
    if (FStopScan) return false;
    // Once events have run, or the registry answered that something went
    // away, the kept key may be gone: open it again by its path.
    if (ChangesSeen() != changes) ReturnToCurrentKey();
    return true;
}

void TRegistryScan::ReturnToCurrentKey() {
    if (!FRegistry.ReopenCurrentKey())
        throw base::EAppError(L"Can not open key " + AddLeadingBackslash(FRegistry.CurrentPath()));
}

size_t TRegistryScan::ChangesSeen() const noexcept {
    return FEventsRun + FRegistry.ChangeAnswers();
}

void TRegistryScan::ScanValues(const std::wstring& keyName) {
    std::vector<TValueEntry> values;
    FRegistry.GetValueNames(values);
    std::wstring status;  // the same for every value of this key
    // The data listed with the names, and the key's information read for the
    // listing, are current until an event runs; after that every value, and
    // the key's last-write time, are read again.
    bool listingCurrent = true;
    for (const TValueEntry& value : values) {
        if (!IsStringType(value.DataType)) continue;
        if (FFilter &&
            FFilter->SkipsValue(FRegistry.RootKey(), FRegistry.CurrentPath(), value.Name))
            continue;
        if (status.empty()) status = L"Analyzing: " + keyName;
        FWindow.SetStatusText(status);
        if (FWindow.ProcessMessages()) {
            listingCurrent = false;
            ++FEventsRun;
        }
        if (FStopScan) return;
        const std::wstring_view data = listingCurrent && value.HasData
                                           ? std::wstring_view(value.Data)
                                           : FRegistry.ReadString(value.Name);
        if (CheckReference(value.Name, *FCheck) && CheckReference(data, *FCheck)) continue;
        AddFinding(value.Name, value.DataType, data, listingCurrent);
    }
}

void TRegistryScan::AddFinding(const std::wstring& name, TRegDataType type, std::wstring_view data,
                               bool listed) {
    TFinding finding;
    finding.Key = TRegistryKey{FRegistry.RootKey(), AddLeadingBackslash(FRegistry.CurrentPath())};
    const TRegKeyInfo info = listed ? FRegistry.ListedKeyInfo() : FRegistry.GetKeyInfo();
    finding.Modified = info.FileTime;
    finding.Name = name;
    finding.Data = data;
    finding.Type = type == TRegDataType::rdExpandString ? REG_EXPAND_SZ : REG_SZ;
    FWindow.AddFinding(std::move(finding));
    FWindow.ScrollFindings(0, 10);
    ++FFoundCount;
}

}  // namespace scan
