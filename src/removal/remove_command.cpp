#include "removal/remove_command.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "removal/backup_writer.h"
#include "scan/key_path.h"
#include "scan/roots.h"
#include "win32/app_error.h"

namespace removal {
namespace {

// What one selected row asks to delete.
struct TTarget {
    TKeyCaption Key;
    std::wstring Name;
};

// The values the backup saves from one key, each once.
struct TBackupGroup {
    HKEY Root;
    std::wstring Path;
    std::vector<std::wstring> Names;
};

// Key paths and value names are the same in the registry whatever their
// case: this form of them compares equal exactly when the registry's does.
std::wstring Folded(std::wstring_view text) {
    std::wstring out(text);
    if (!out.empty())
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                        static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr, 0);
    return out;
}

std::wstring RootNameOf(HKEY root) {
    for (const auto& entry : scan::Roots())
        if (entry.Handle == root) return std::wstring(entry.Name);
    return {};
}

std::wstring Question(size_t count) {
    if (count == 1) return L"Are you sure you want to remove selected entry from the Registry?";
    return L"Are you sure you want to remove " + std::to_wstring(count) +
           L" selected entries from the Registry?";
}

std::vector<TBackupGroup> GroupByKey(const std::vector<TTarget>& targets) {
    std::vector<TBackupGroup> groups;
    std::map<std::pair<HKEY, std::wstring>, size_t> groupOf;
    std::vector<std::set<std::wstring>> namesOf;
    for (const TTarget& target : targets) {
        if (!target.Key.Root) continue;
        const auto [slot, added] =
            groupOf.try_emplace({target.Key.Root, Folded(target.Key.Path)}, groups.size());
        if (added) {
            groups.push_back(TBackupGroup{target.Key.Root, target.Key.Path, {}});
            namesOf.emplace_back();
        }
        if (namesOf[slot->second].insert(Folded(target.Name)).second)
            groups[slot->second].Names.push_back(target.Name);
    }
    return groups;
}

// Saves the present type and data of every value the targets name, each
// once; values and keys already gone are left out.
void SaveBackup(scan::TRegistryCursor& registry, const std::wstring& folder,
                const std::vector<TTarget>& targets) {
    std::vector<TBackupKey> keys;
    for (const TBackupGroup& group : GroupByKey(targets)) {
        registry.SetRootKey(group.Root);
        if (!registry.OpenKey(group.Path)) continue;  // gone: nothing to save
        TBackupKey key;
        key.Name = RootNameOf(group.Root);
        if (group.Path != L"\\") key.Name += group.Path;
        for (const std::wstring& name : group.Names) {
            scan::TRawValue value;
            if (registry.ReadRaw(name, value)) key.Values.push_back(TBackupValue{name, std::move(value)});
        }
        if (!key.Values.empty()) keys.push_back(std::move(key));
    }
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    WriteBackupFile(folder, now, FormatRegFile(keys));
}

}  // namespace

TKeyCaption SplitKeyCaption(std::wstring_view keyText) {
    // Without a ":" the root name is empty and the path starts at the second
    // character, as if the colon stood just before the text.
    const size_t colon = keyText.find(L':');
    const std::wstring_view rootName =
        colon == std::wstring_view::npos ? std::wstring_view() : keyText.substr(0, colon);
    const size_t start = colon == std::wstring_view::npos ? 1 : colon + 2;
    const std::wstring_view path =
        start < keyText.size() ? keyText.substr(start) : std::wstring_view();
    return TKeyCaption{scan::RootHandleOf(rootName), scan::AddLeadingBackslash(path)};
}

std::wstring DefaultBackupFolder() {
    std::wstring folder;
    PWSTR known = nullptr;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)) && known)
        folder = known;
    ::CoTaskMemFree(known);
    if (folder.empty()) {  // no profile folder: the temporary folder still holds it
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
        if (length > 0 && length < std::size(temp)) folder.assign(temp, length);
    }
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder + L"\\Orvane\\Backups";
}

void TRemoveCommand::Execute() {
    if (scanner_.IsScanning()) return;  // pressed inside the scan's event pump

    const size_t selected = window_.SelectedFindingCount();
    if (selected == 0) {
        window_.ShowMessage(scan::TMessageKind::mkError, L"Please select items first");
        return;
    }
    if (!window_.ShowMessage(scan::TMessageKind::mkWarning, Question(selected))) return;

    std::vector<TTarget> targets;
    targets.reserve(selected);
    for (size_t index = 0; index < window_.FindingCount(); ++index) {
        if (!window_.IsFindingSelected(index)) continue;
        const scan::TFinding& finding = window_.FindingAt(index);
        targets.push_back(TTarget{SplitKeyCaption(finding.Key), finding.Name});
    }

    SaveBackup(registry_, backupFolder_, targets);  // throws before anything is deleted

    for (const TTarget& target : targets) {
        if (target.Key.Root) registry_.SetRootKey(target.Key.Root);
        if (!target.Key.Root || !registry_.OpenKey(target.Key.Path))
            throw win32::EAppError(L"Error opening registry key " + target.Key.Path);
        registry_.DeleteValue(target.Name);  // a value already gone is passed over
    }

    window_.ClearDetails();
    window_.ClearFindings();
    scanner_.RunScan();
}

}  // namespace removal
