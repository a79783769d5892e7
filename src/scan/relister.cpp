#include "scan/relister.h"

#include <algorithm>

#include "scan/key_path.h"
#include "scan/relisted_finding.h"

namespace scan {
namespace {

// How many levels below a key a path below it ("\A\B": two) goes.
size_t Levels(std::wstring_view below) {
    return static_cast<size_t>(std::count(below.begin(), below.end(), L'\\'));
}

}  // namespace

TRelister::TScanScope::TScanScope(TRelister& relister, IScanFilter* filter) : FRelister(relister) {
    FRelister.FWalked.Clear();
    std::vector<TFinding>().swap(FRelister.FListed);
    FRelister.FFilter = filter;
}

TRelister::TScanScope::~TScanScope() {
    FRelister.FWalked.Clear();
    std::vector<TFinding>().swap(FRelister.FListed);
    FRelister.FFilter = nullptr;
}

std::wstring TRelister::KeyPathPrefix() const {
    // The start key of a root ("" or "\") is no prefix: the paths below it
    // begin with their own backslash.
    const std::wstring& path = FRegistry.CurrentPath();
    return path.empty() || path == L"\\" ? std::wstring() : AddLeadingBackslash(path);
}

TRelister::TVisit::TVisit(TRelister& relister) : FRelister(relister), FDepth(0) {
    TRegistryCursor& registry = FRelister.FRegistry;
    if (!registry.HasCurrentKey() || !registry.NativeName(FRelister.FNative)) return;
    FRelister.FWalked.Enter(FRelister.FNative, registry.CurrentPath().size(), false,
                            FRelister.FListed.size(), FRelister.KeyPathPrefix().size(), false, 0);
    FEntered = true;
}

TRelister::TVisit::TVisit(TRelister& relister, std::wstring_view name, size_t depth)
    : FRelister(relister), FDepth(depth) {
    Enter(name);
}

TRelister::TVisit::~TVisit() {
    if (FEntered) FRelister.FWalked.Leave(FRelister.FListed.size());
}

void TRelister::TVisit::Enter(std::wstring_view name) {
    TRegistryCursor& registry = FRelister.FRegistry;
    TWalkedKeys& walked = FRelister.FWalked;
    const std::wstring& native = FRelister.FNative;
    // A key the walk is inside of has a subkey (the way down to here): a key
    // without any is walked without asking its name. Its listings ask the
    // same information, so this costs no call.
    if (registry.ListedKeyInfo().NumSubKeys == 0 || !registry.NativeName(FRelister.FNative)) {
        walked.Reached(FDepth);
        return;
    }
    const size_t loop = walked.InsideOf(native);
    if (loop != TWalkedKeys::kNone) {
        walked.CutBelow(loop);  // a second walk from elsewhere might go on here
        FEntry = TEntry::enLoop;
        return;
    }
    // The step down made the path its parent's, a backslash and the name.
    const size_t parentPathLength = registry.CurrentPath().size() - name.size() - 1;
    const bool belowInnermost = walked.InnermostAt(parentPathLength);
    if (FRelister.FListingAgain) {
        const TWalkedKeys::TSource source = walked.WalkedWhole(native, belowInnermost);
        if (source.Walked) {
            PrepareRelisting(source);
            walked.Relisted(native, *source.Walked);
            FEntry = TEntry::enListAgain;
            return;
        }
    }
    walked.Enter(native, registry.CurrentPath().size(), belowInnermost, FRelister.FListed.size(),
                 FRelister.KeyPathPrefix().size(), true, FDepth);
    FEntered = true;
}

void TRelister::TVisit::PrepareRelisting(const TWalkedKeys::TSource& source) {
    const TWalkedKeys::TWalked& walked = *source.Walked;
    // The walk that listed them went `height` levels below this key; from
    // here the walk may go FRoom levels down.
    const size_t listedDepth = walked.Depth + Levels(source.Below);
    const size_t height = walked.MaxDepth > listedDepth ? walked.MaxDepth - listedDepth : 0;
    FRoom = kMaxWalkDepth - std::min(FDepth, kMaxWalkDepth);
    FTooDeep = height > FRoom;
    FRelister.FWalked.Reached(FDepth + std::min(height, FRoom));
    if (FTooDeep || walked.DepthCut) FRelister.TooDeep();
    // A start key's own values were never examined; this key's are.
    FChecksValues = !walked.ValuesChecked && source.Below.empty();
    FNext = walked.First;
    FLast = walked.Last;
    FTextLength = walked.TextLength;
    FBelow.assign(source.Below);
    FKey = TRegistryKey{FRelister.FRegistry.RootKey(), FRelister.KeyPathPrefix()};
}

bool TRelister::TVisit::NextRelisted(TFinding& finding) {
    // The scan's findings grow as these are listed: each is read by its index.
    const std::vector<TFinding>& listed = FRelister.FListed;
    while (FNext < FLast) {
        const TFinding& found = listed[FNext++];
        const std::wstring_view below = std::wstring_view(found.Key.Path).substr(FTextLength);
        if (!IsAtOrBelow(FBelow, below)) continue;
        // A key deeper than the walk goes from here is not listed.
        if (FTooDeep && Levels(below.substr(FBelow.size())) > FRoom) continue;
        if (FRelister.FFilter && SkippedHere(found)) {
            FRelister.PassedOver();  // under this name, perhaps not under another
            continue;
        }
        finding = RelistedFinding(found, FTextLength + FBelow.size(), FKey);
        return true;
    }
    return false;
}

bool TRelister::TVisit::SkippedHere(const TFinding& found) const {
    // The keys from this one down to the finding's, and its value, as the
    // walk would ask about them under this name.
    IScanFilter& filter = *FRelister.FFilter;
    const HKEY root = FRelister.FRegistry.RootKey();
    std::wstring path = FRelister.FRegistry.CurrentPath();
    std::wstring_view rest = std::wstring_view(found.Key.Path).substr(FTextLength + FBelow.size());
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the backslash
        const std::wstring_view name = rest.substr(0, rest.find(L'\\'));
        if (filter.SkipsKey(root, path, name)) return true;
        path.append(1, L'\\').append(name);
        rest.remove_prefix(name.size());
    }
    return filter.SkipsValue(root, path, found.Name);
}

}  // namespace scan
