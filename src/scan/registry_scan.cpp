#include "scan/registry_scan.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "scan/key_path.h"
#include "scan/reference_cache.h"
#include "scan/relisted_finding.h"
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

// Leaves the key entered in the walked keys when it goes, errors included,
// with the findings listed by then.
class TLeaveOnExit {
public:
    TLeaveOnExit(TWalkedKeys& keys, bool entered, const std::vector<TFinding>& listed)
        : FKeys(entered ? &keys : nullptr), FListed(listed) {}
    ~TLeaveOnExit() {
        if (FKeys) FKeys->Leave(FListed.size());
    }
    TLeaveOnExit(const TLeaveOnExit&) = delete;
    TLeaveOnExit& operator=(const TLeaveOnExit&) = delete;

private:
    TWalkedKeys* FKeys;
    const std::vector<TFinding>& FListed;
};

// Frees what one scan kept of its walk when it ends, errors included.
class TForgetOnExit {
public:
    TForgetOnExit(TWalkedKeys& keys, std::vector<TFinding>& listed) : FKeys(keys), FListed(listed) {
        Forget();
    }
    ~TForgetOnExit() { Forget(); }
    TForgetOnExit(const TForgetOnExit&) = delete;
    TForgetOnExit& operator=(const TForgetOnExit&) = delete;

private:
    void Forget() noexcept {
        FKeys.Clear();
        std::vector<TFinding>().swap(FListed);
    }
    TWalkedKeys& FKeys;
    std::vector<TFinding>& FListed;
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
    FWalked.CutAll();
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
    FProducts.Forget();
    try {
        ScanRegistry();
    } catch (...) {
        EndAfterError();
        throw;
    }
    FWindow.EnableButton(TCommandButton::cbStart, true);
    FWindow.EnableButton(TCommandButton::cbStop, false);
}

void TRegistryScan::ShowFoundCount() {
    FWindow.SetStatusText(
        base::TMessage(base::TMessageId::miScanFound, {std::to_wstring(FFoundCount)}));
}

void TRegistryScan::EndAfterError() {
    ShowFoundCount();
    FWindow.EnableButton(TCommandButton::cbStart, true);
    FWindow.EnableButton(TCommandButton::cbStop, false);
    FWindow.EnableButton(TCommandButton::cbRemove, FFoundCount > 0);
}

void TRegistryScan::ScanRegistry() {
    // The folder tests move the current directory; it is put back when the
    // scan ends, errors included.
    const TCurrentDirectoryKeeper currentDirectory;
    FStopScan = false;
    TReferenceCache answers(FServices);
    const TValueReset<IReferenceServices*> answering(FCheck, &answers);
    const TForgetOnExit forget(FWalked, FListed);
    FDepth = 0;
    FThoroughScan = FThorough;
    if (FThoroughScan && FUserSid.empty()) FUserSid = base::CurrentUserSid();
    for (const TRootEntry& root : Roots()) {
        if (FStopScan) break;
        if (FFilter && FFilter->SkipsKey(root.Handle, L"", root.StartPath.substr(1))) continue;
        FRootName = root.Name;
        FRegistry.SetRootKey(root.Handle);
        FRegistry.OpenKey(root.StartPath);
        // A start key is always walked; its own values never are.
        const bool named = FRegistry.HasCurrentKey() && FRegistry.NativeName(FNative);
        if (named)
            FWalked.Enter(FNative, FRegistry.CurrentPath().size(), false, FListed.size(),
                          KeyPathPrefix().size(), false, 0);
        const TLeaveOnExit leave(FWalked, named, FListed);
        ScanSubKeys();
    }
    ShowFoundCount();
    if (FFoundCount == 0) {
        FWindow.ShowMessage(TMessageKind::mkInformation,
                            base::TMessage(base::TMessageId::miScanNothingFound));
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
    if (FDepth >= kMaxWalkDepth) {
        // Under another name, higher up, it may be entered; at this depth
        // or deeper it may not.
        FWalked.CutByDepth();
        return true;  // not opened: nothing below it is asked
    }
    if (FFilter && FFilter->SkipsKey(FRegistry.RootKey(), FRegistry.CurrentPath(), name)) {
        FWalked.CutAll();  // under another name it may not be passed over
        return true;       // not opened: nothing below it is asked
    }
    const size_t parentPathLength = FRegistry.CurrentPath().size();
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
        const TEntry entry = EnterKey(name, parentPathLength);
        if (entry == TEntry::enPlain) FWalked.Reached(FDepth + 1);
        if (entry == TEntry::enPlain || entry == TEntry::enNamed) {
            const TLeaveOnExit leave(FWalked, entry == TEntry::enNamed, FListed);
            const TValueReset<size_t> deeper(FDepth, FDepth + 1);
            ScanValues(name);
            if (FStopScan) return false;
            // A key without subkeys lists no names below, so walking it
            // directly answers the same as asking first whether it has any.
            WalkSubKeys(atOpen);
            if (FStopScan) return false;
        }
        if (FStopScan) return false;  // during a copy
        FRegistry.ReturnToParent();   // the kept handle: no registry call
    }
    if (FStopScan) return false;
    // Once events have run, or the registry answered that something went
    // away, the kept key may be gone: open it again by its path.
    if (ChangesSeen() != changes) ReturnToCurrentKey();
    return true;
}

TRegistryScan::TEntry TRegistryScan::EnterKey(const std::wstring& name, size_t parentPathLength) {
    // A key the walk is inside of has a subkey (the way down to here): a key
    // without any is walked without asking its name. Its listings ask the
    // same information, so this costs no call.
    if (FRegistry.ListedKeyInfo().NumSubKeys == 0 || !FRegistry.NativeName(FNative))
        return TEntry::enPlain;
    const size_t loop = FWalked.InsideOf(FNative);
    if (loop != TWalkedKeys::kNone) {
        FWalked.CutBelow(loop);  // a second walk from elsewhere might go on here
        return TEntry::enLoop;
    }
    const bool belowInnermost = FWalked.InnermostAt(parentPathLength);
    const size_t depth = FDepth + 1;  // this key's
    if (FListAgain) {
        const TWalkedKeys::TSource source = FWalked.WalkedWhole(FNative, belowInnermost);
        if (source.Walked) {
            ListAgain(name, source, depth);
            FWalked.Relisted(FNative, *source.Walked);
            return TEntry::enListedAgain;
        }
    }
    FWalked.Enter(FNative, FRegistry.CurrentPath().size(), belowInnermost, FListed.size(),
                  KeyPathPrefix().size(), true, depth);
    return TEntry::enNamed;
}

std::wstring TRegistryScan::KeyPathPrefix() const {
    // The start key of a root ("" or "\") is no prefix: the paths below it
    // begin with their own backslash.
    const std::wstring& path = FRegistry.CurrentPath();
    return path.empty() || path == L"\\" ? std::wstring() : AddLeadingBackslash(path);
}

void TRegistryScan::ListAgain(const std::wstring& keyName, const TWalkedKeys::TSource& source,
                              size_t depth) {
    const TWalkedKeys::TWalked& walked = *source.Walked;
    // The walk that listed them went this far below this key; from here it
    // may go `room` levels down.
    const size_t listedDepth = walked.Depth + static_cast<size_t>(std::count(
                                                  source.Below.begin(), source.Below.end(), L'\\'));
    const size_t height = walked.MaxDepth > listedDepth ? walked.MaxDepth - listedDepth : 0;
    const size_t room = kMaxWalkDepth - std::min(depth, kMaxWalkDepth);
    FWalked.Reached(depth + std::min(height, room));
    if (height > room || walked.DepthCut) FWalked.CutByDepth();
    // A start key's own values were never examined; this key's are.
    if (!walked.ValuesChecked && source.Below.empty()) {
        ScanValues(keyName);
        if (FStopScan) return;
    }
    const TRegistryKey key{FRegistry.RootKey(), KeyPathPrefix()};
    const size_t belowLength = walked.TextLength + source.Below.size();
    bool announced = false;
    for (size_t index = walked.First; index < walked.Last; ++index) {
        const std::wstring_view below =
            std::wstring_view(FListed[index].Key.Path).substr(walked.TextLength);
        if (!IsAtOrBelow(source.Below, below)) continue;
        // A key deeper than the walk goes from here is not listed.
        if (height > room && static_cast<size_t>(std::count(below.begin() + source.Below.size(),
                                                            below.end(), L'\\')) > room)
            continue;
        if (FFilter && SkippedHere(FListed[index], belowLength)) {
            FWalked.CutAll();  // passed over under this name, perhaps not under another
            continue;
        }
        if (!announced) {
            // As for a walked key: the status names it, events run, Stop ends it.
            FWindow.SetStatusText(base::TMessage(base::TMessageId::miScanAnalyzing, {keyName}));
            if (FWindow.ProcessMessages()) ++FEventsRun;
            if (FStopScan) return;
            announced = true;
        }
        ListFinding(RelistedFinding(FListed[index], belowLength, key));
    }
}

bool TRegistryScan::SkippedHere(const TFinding& found, size_t belowLength) {
    // The keys from the current one down to the finding's, and its value, as
    // the walk would ask about them under this name.
    std::wstring path = FRegistry.CurrentPath();
    std::wstring_view rest = std::wstring_view(found.Key.Path).substr(belowLength);
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the backslash
        const std::wstring_view name = rest.substr(0, rest.find(L'\\'));
        if (FFilter->SkipsKey(FRegistry.RootKey(), path, name)) return true;
        path.append(1, L'\\').append(name);
        rest.remove_prefix(name.size());
    }
    return FFilter->SkipsValue(FRegistry.RootKey(), path, found.Name);
}

void TRegistryScan::ReturnToCurrentKey() {
    if (!FRegistry.ReopenCurrentKey())
        throw base::EAppError(
            base::TMessage(base::TMessageId::miScanCannotOpenKey,
                           {AddLeadingBackslash(FRegistry.CurrentPath()), FRootName}));
}

size_t TRegistryScan::ChangesSeen() const noexcept {
    return FEventsRun + FRegistry.ChangeAnswers();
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
            FWalked.CutAll();  // under another name it may not be passed over
            continue;
        }
        if (!status)
            status.emplace(base::TMessageId::miScanAnalyzing, std::vector<base::TMessage>{keyName});
        FWindow.SetStatusText(*status);
        if (FWindow.ProcessMessages()) {
            listingCurrent = false;
            ++FEventsRun;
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
    if (FThoroughScan) {
        const TVariableScope scope =
            text.find(L'%') == std::wstring_view::npos
                ? TVariableScope::vsMachine
                : VariableScopeOf(FRegistry.RootKey(), FRegistry.CurrentPath(), FUserSid);
        acceptable = CheckReferenceThorough(text, scope, *FCheck, &reason);
    } else {
        acceptable = CheckReference(text, *FCheck, &reason);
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
    FListed.push_back(finding);  // kept for the same keys under another name
    FWindow.AddFinding(std::move(finding));
    FWindow.ScrollFindings(0, 10);
    ++FFoundCount;
}

}  // namespace scan
