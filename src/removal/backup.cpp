#include "removal/backup.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>

#include "scan/key_caption.h"
#include "base/app_error.h"
#include "base/system_message.h"
#include "base/unique_handle.h"

namespace removal {
namespace {

constexpr int kMaxNameAttempts = 10000;
constexpr DWORD kWriteChunkBytes = 1 << 20;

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

// One key's selected values, each value once, with the selections naming it.
struct TKeyGroup {
    HKEY Root;
    std::wstring Path;
    std::vector<std::wstring> Names;              // as the first selection spells it
    std::vector<std::vector<size_t>> Selections;  // per name: indexes into the values
};

std::vector<TKeyGroup> GroupByKey(const std::vector<TSelectedValue>& values,
                                  std::vector<TBackupEntry>& entries) {
    std::vector<TKeyGroup> groups;
    std::map<std::pair<HKEY, std::wstring>, size_t> groupOf;
    std::vector<std::map<std::wstring, size_t>> nameOf;
    for (size_t i = 0; i < values.size(); ++i) {
        const TSelectedValue& value = values[i];
        if (!value.Key.Root) continue;  // no such root: gone
        if (!FitsRegName(value.Key.Path) || !FitsRegName(value.Name)) {
            entries[i].Outcome = TBackupOutcome::boLeft;
            continue;
        }
        const auto [group, addedGroup] =
            groupOf.try_emplace({value.Key.Root, Folded(value.Key.Path)}, groups.size());
        if (addedGroup) {
            groups.push_back(TKeyGroup{value.Key.Root, value.Key.Path, {}, {}});
            nameOf.emplace_back();
        }
        TKeyGroup& key = groups[group->second];
        const auto [name, addedName] =
            nameOf[group->second].try_emplace(Folded(value.Name), key.Names.size());
        if (addedName) {
            key.Names.push_back(value.Name);
            key.Selections.emplace_back();
        }
        key.Selections[name->second].push_back(i);
    }
    return groups;
}

[[noreturn]] void ThrowNotWritten(const std::wstring& path, DWORD code) {
    std::wstring message = L"Could not write the backup file " + path;
    const std::wstring reason = base::SystemMessage(code);
    if (!reason.empty()) message += L" (" + reason + L")";
    throw base::EAppError(message + L"; nothing was removed");
}

// The folder with its parents; true when it stands as a folder afterwards.
bool CreateFolder(const std::wstring& folder, DWORD& error) {
    const DWORD size = ::GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        error = ::GetLastError();
        return false;
    }
    full.resize(length);
    const int rc = ::SHCreateDirectoryExW(nullptr, full.c_str(), nullptr);
    const DWORD attributes = ::GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    error = rc != ERROR_SUCCESS && rc != ERROR_ALREADY_EXISTS ? static_cast<DWORD>(rc)
                                                              : ERROR_PATH_NOT_FOUND;
    return false;
}

bool WriteAll(HANDLE file, const BYTE* data, size_t size, DWORD& error) {
    while (size > 0) {
        const DWORD chunk = size > kWriteChunkBytes ? kWriteChunkBytes : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr)) {
            error = ::GetLastError();
            return false;
        }
        if (written != chunk) {  // a short write: the disk is full
            error = ERROR_DISK_FULL;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

TBackup CollectBackup(scan::TRegistryCursor& registry, IValueReader& reader,
                      const std::vector<TSelectedValue>& values) {
    TBackup backup;
    backup.Entries.resize(values.size());
    for (const TKeyGroup& group : GroupByKey(values, backup.Entries)) {
        registry.SetRootKey(group.Root);
        if (!registry.OpenKey(group.Path)) continue;  // gone: nothing to save
        TBackupKey key;
        key.Name = scan::FullKeyName(group.Root, group.Path);
        for (size_t name = 0; name < group.Names.size(); ++name) {
            scan::TRawValue value;
            const TValueRead read = reader.Read(registry, group.Names[name], value);
            bool saved = false;
            for (const size_t index : group.Selections[name]) {
                TBackupEntry& entry = backup.Entries[index];
                if (read == TValueRead::vrGone) {
                    entry.Outcome = TBackupOutcome::boGone;
                } else if (read == TValueRead::vrRead &&
                           IsAsListed(value, values[index].Type, values[index].Text)) {
                    entry = TBackupEntry{TBackupOutcome::boSaved, backup.Keys.size(),
                                         key.Values.size()};
                    saved = true;
                } else {
                    entry.Outcome = TBackupOutcome::boLeft;  // unreadable, or changed
                }
            }
            if (saved) key.Values.push_back(TBackupValue{group.Names[name], std::move(value)});
        }
        if (!key.Values.empty()) backup.Keys.push_back(std::move(key));
    }
    return backup;
}

std::wstring DefaultBackupFolder() {
    std::wstring folder;
    base::UniqueCoTaskMemString known;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, known.put())) && known)
        folder = known.get();
    if (folder.empty()) {  // no profile folder: the temporary folder still holds it
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
        if (length > 0 && length < std::size(temp)) folder.assign(temp, length);
    }
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder + L"\\Orvane\\Backups";
}

std::wstring BackupFileName(const SYSTEMTIME& time, int attempt) {
    wchar_t buffer[64];
    std::swprintf(buffer, std::size(buffer), L"%04u-%02u-%02u %02u-%02u-%02u", time.wYear,
                  time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    std::wstring name = buffer;
    if (attempt > 1) name += L" (" + std::to_wstring(attempt) + L")";
    return name + L".reg";
}

std::wstring WriteBackupFile(const std::wstring& folder, const SYSTEMTIME& time,
                             const std::wstring& text) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';

    DWORD error = 0;
    if (!CreateFolder(folder, error)) ThrowNotWritten(base + BackupFileName(time, 1), error);

    std::wstring path;
    base::UniqueFile file;
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        path = base + BackupFileName(time, attempt);
        file.reset(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) break;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            ThrowNotWritten(path, error);
    }
    if (!file) ThrowNotWritten(path, error);

    static const BYTE kByteOrderMark[] = {0xFF, 0xFE};
    const bool written = WriteAll(file.get(), kByteOrderMark, sizeof kByteOrderMark, error) &&
                         WriteAll(file.get(), reinterpret_cast<const BYTE*>(text.data()),
                                  text.size() * sizeof(wchar_t), error) &&
                         (::FlushFileBuffers(file.get()) || ((error = ::GetLastError()), false));
    if (!written) {
        file.reset();  // closed first: an open file cannot be deleted
        ::DeleteFileW(path.c_str());
        ThrowNotWritten(path, error);
    }
    return path;
}

}  // namespace removal
