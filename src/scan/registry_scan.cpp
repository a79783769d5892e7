#include "scan/registry_scan.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "scan/key_path.h"
#include "scan/reference_cache.h"
#include "scan/roots.h"
#include "scan/thorough_check.h"
#include "base/app_error.h"
#include "base/current_user.h"
#include "base/message.h"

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

// The error that ends a scan when the key the cursor stands on, a parent to
// return to, cannot be opened again.
base::EAppError CannotOpenCurrentKey(const TRegistryCursor& registry) {
    std::wstring root;
    for (const TRootEntry& entry : Roots())
        if (entry.Handle == registry.RootKey()) root = entry.Name;
    return base::EAppError(
        base::TMessage(base::TMessageId::miScanCannotOpenKey,
                       {AddLeadingBackslash(registry.CurrentPath()), std::move(root)}));
}

bool IsStringType(TRegDataType type) {
    return type == TRegDataType::rdString || type == TRegDataType::rdExpandString;
}

}  // namespace

void TRegistryScan::Start() {
    FWindow.ClearFindings();
    FFoundCount = 0;
    FProducts.Forget();
    try {
        ScanRegistry();
    } catch (...) {
        EndAfterError();
        throw;
    }
}

void TRegistryScan::Stop() {
    FStopScan = true;
    FRelister.PassedOver();
}

void TRegistryScan::ShowFoundCount() {
    FWindow.SetStatusText(
        base::TMessage(base::TMessageId::miScanFound, {std::to_wstring(FFoundCount)}));
}

void TRegistryScan::EndAfterError() { ShowFoundCount(); }

void TRegistryScan::ScanRegistry() {
    // The folder tests move the current directory; it is put back when the
    // scan ends, errors included.
    const TCurrentDirectoryKeeper currentDirectory;
    FStopScan = false;
    TReferenceCache answers(FServices);
    const TValueReset<IReferenceServices*> answering(FCachedServices, &answers);
    const TRelister::TScanScope relisting(FRelister, FFilter);
    FDepth = 0;
    FThoroughRunning = FThoroughSetting;
    if (FThoroughRunning && FUserSid.empty()) FUserSid = base::CurrentUserSid();
    for (const TRootEntry& root : Roots()) {
        if (FStopScan) break;
        if (FFilter && FFilter->SkipsKey(root.Handle, L"", root.StartPath.substr(1))) continue;
        FRegistry.SetRootKey(root.Handle);
        FRegistry.OpenKey(root.StartPath);
        const TRelister::TVisit startKey(FRelister);  // walked; its own values never are
        ScanSubKeys();
    }
    ShowFoundCount();
    if (FFoundCount == 0)
        FWindow.ShowMessage(TMessageKind::mkInformation,
                            base::TMessage(base::TMessageId::miScanNothingFound));
}

void TRegistryScan::ScanSubKeys() { WalkSubKeys(FRegistry.ChangesSeen()); }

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
        if (names.empty() && FRegistry.ChangesSeen() == changesAtOpen) return;
        if (listing == kMaxListings || !HasSubKeyAt(listed, !names.empty() || !walked.empty()))
            return;
        // More subkeys than listed: list again, and walk those not walked.
        walked.insert(walked.end(), std::make_move_iterator(names.begin()),
                      std::make_move_iterator(names.end()));
        std::sort(walked.begin(), walked.end());
        listed = FRegistry.GetKeyNames(names);
        const auto walkedBefore = [&](const std::wstring& name) {
            return std::binary_search(walked.begin(), walked.end(), name);
        };
        names.erase(std::remove_if(names.begin(), names.end(), walkedBefore), names.end());
    }
}

bool TRegistryScan::HasSubKeyAt(DWORD index, bool walkedAny) {
    std::wstring name;
    auto answer = FRegistry.KeyNameAt(index, name);
    if (answer == TRegistryCursor::TKeyNameAnswer::knFailed) {
        // Deleted and made again meanwhile, its handle stale: open it again
        // by its path, once. Gone for good, it ends this branch; once a
        // subkey was walked, that is a return that failed.
        if (!FRegistry.ReopenCurrentKey()) {
            if (walkedAny) throw CannotOpenCurrentKey(FRegistry);
            return false;
        }
        answer = FRegistry.KeyNameAt(index, name);
    }
    return answer == TRegistryCursor::TKeyNameAnswer::knName;
}

bool TRegistryScan::WalkSubKey(const std::wstring& name) {
    if (FDepth >= kMaxWalkDepth) {
        FRelister.TooDeep();  // not opened: nothing below it is asked
        return true;
    }
    if (FFilter && FFilter->SkipsKey(FRegistry.RootKey(), FRegistry.CurrentPath(), name)) {
        FRelister.PassedOver();  // not opened: nothing below it is asked
        return true;
    }
    switch (FRegistry.StepDown(name)) {
    case TRegistryCursor::TStepDown::stOpened: break;
    case TRegistryCursor::TStepDown::stNotOpened: return true;  // gone, or refused
    case TRegistryCursor::TStepDown::stCurrentGone: throw CannotOpenCurrentKey(FRegistry);
    }
    {
        const size_t changesAtOpen = FRegistry.ChangesSeen();
        const TValueReset<size_t> deeper(FDepth, FDepth + 1);
        TRelister::TVisit visit(FRelister, name, FDepth);
        if (visit.Entry() == TRelister::TEntry::enWalk) {
            ScanValues(name);
            // A key without subkeys lists no names below, so walking it
            // directly answers the same as asking first whether it has any.
            if (!FStopScan) WalkSubKeys(changesAtOpen);
        } else if (visit.Entry() == TRelister::TEntry::enListAgain) {
            ListAgain(name, visit);
        }
    }
    // Stopped, the walk ends here, where it stands.
    if (FStopScan) return false;
    // Through the kept handle, or by its path after a change seen below it.
    if (!FRegistry.ReturnToParent()) throw CannotOpenCurrentKey(FRegistry);
    return true;
}

void TRegistryScan::ListAgain(const std::wstring& keyName, TRelister::TVisit& visit) {
    if (visit.ChecksValues()) {
        ScanValues(keyName);
        if (FStopScan) return;
    }
    bool announced = false;
    for (TFinding finding; visit.NextRelisted(finding);) {
        if (!announced) {
            // As for a walked key: the status names it, events run, Stop ends it.
            FWindow.SetStatusText(base::TMessage(base::TMessageId::miScanAnalyzing, {keyName}));
            if (FWindow.ProcessMessages()) FRegistry.NoteChange();
            if (FStopScan) return;
            announced = true;
        }
        ListFinding(std::move(finding));
    }
}

void TRegistryScan::ScanValues(const std::wstring& keyName) {
    std::vector<TValueEntry> values;
    FRegistry.GetValueNames(values);
    std::optional<base::TMessage> status;  // the same for every value of this key
    // The data listed with the names, and the key's information read for the
    // listing, are current until an event runs; after that every value, and
    // the key's last-write time, are read again.
    bool listingCurrent = true;
    for (const TValueEntry& value : values) {
        if (!IsStringType(value.DataType)) continue;
        if (FFilter &&
            FFilter->SkipsValue(FRegistry.RootKey(), FRegistry.CurrentPath(), value.Name)) {
            FRelister.PassedOver();
            continue;
        }
        if (!status)
            status.emplace(base::TMessageId::miScanAnalyzing, std::vector<base::TMessage>{keyName});
        FWindow.SetStatusText(*status);
        if (FWindow.ProcessMessages()) {
            listingCurrent = false;
            FRegistry.NoteChange();
        }
        if (FStopScan) return;
        const std::wstring_view data = listingCurrent && value.HasData
                                           ? std::wstring_view(value.Data)
                                           : FRegistry.ReadString(value.Name);
        TMissingReason reason;
        if (Passes(value.Name, TFailedText::ftName, reason) &&
            Passes(data, TFailedText::ftData, reason))
            continue;
        AddFinding(value.Name, value.DataType, data, listingCurrent, std::move(reason));
    }
}

bool TRegistryScan::Passes(std::wstring_view text, TFailedText part, TMissingReason& reason) {
    bool acceptable;
    if (FThoroughRunning) {
        const TVariableScope scope =
            text.find(L'%') == std::wstring_view::npos
                ? TVariableScope::vsMachine
                : VariableScopeOf(FRegistry.RootKey(), FRegistry.CurrentPath(), FUserSid);
        acceptable = CheckReferenceThorough(text, scope, *FCachedServices, &reason);
    } else {
        acceptable = CheckReference(text, *FCachedServices, &reason);
    }
    if (!acceptable) reason.Text = part;
    return acceptable;
}

void TRegistryScan::AddFinding(const std::wstring& name, TRegDataType type, std::wstring_view data,
                               bool listed, TMissingReason reason) {
    TFinding finding;
    finding.Key = TRegistryKey{FRegistry.RootKey(), AddLeadingBackslash(FRegistry.CurrentPath())};
    const TRegKeyInfo info = listed ? FRegistry.ListedKeyInfo() : FRegistry.GetKeyInfo();
    finding.Modified = info.FileTime;
    finding.Name = name;
    finding.Data = data;
    finding.Type = type == TRegDataType::rdExpandString ? REG_EXPAND_SZ : REG_SZ;
    finding.Reason = std::move(reason);
    finding.Product = FProducts.NameOf(finding.Key, finding.Name);
    ListFinding(std::move(finding));
}

void TRegistryScan::ListFinding(TFinding finding) {
    FRelister.Listed(finding);
    FWindow.AddFinding(std::move(finding));
    ++FFoundCount;
}

}  // namespace scan
