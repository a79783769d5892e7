/*
 * Moves the ignore list between memory and disk without writing over a file it could not read.
 * Load and Save both go through Read, which takes the bytes from ReadBytes and hands them to
 * ParseIgnoreList; Save wants only the state. FDamaged carries a damaged state from Load to the
 * next Save. Save's steps must keep their order: make the text, set a damaged file aside with
 * KeepDamaged, then let WriteWhole replace whatever is at the path. FKept takes the damaged file's
 * new name from KeepDamaged to the message WriteWhole throws.
 */
#include "ignore/ignore_file.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "base/app_error.h"
#include "base/file_io.h"
#include "base/system_message.h"
#include "base/unique_handle.h"
#include "base/user_folder.h"
#include "ignore/ignore_json.h"
#include "ignore/key_address.h"

namespace ignore {
namespace {

constexpr LONGLONG kMaxFileBytes = 16 << 20;  // far beyond any list a person keeps
constexpr int kMaxNameAttempts = 1000;

using base::TMessage;
using base::TMessageId;

// Reads the file whole into `bytes`; the state and, when damaged, the problem.
TLoadState ReadBytes(const std::wstring& path, std::string& bytes, TMessage& problem) {
    base::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return TLoadState::lsMissing;
        // Other failures, such as access denied, count as damaged: there may be a list there whose
        // content is unknown, so Save must rename it rather than replace it.
        problem = TMessage(TMessageId::miIgnoreCannotOpen, {base::SystemReason(error)});
        return TLoadState::lsDamaged;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        problem = TMessage(TMessageId::miIgnoreCannotRead, {base::SystemReason(::GetLastError())});
        return TLoadState::lsDamaged;
    }
    // Checked before the resize, so a huge file costs no memory, and the count stays within
    // ReadFile's DWORD: 16 << 20 is 16,777,216 bytes, and a file of exactly that size still
    // passes.
    if (size.QuadPart > kMaxFileBytes) {
        problem = TMessage(TMessageId::miIgnoreTooLarge);
        return TLoadState::lsDamaged;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t got = 0;
    while (got < bytes.size()) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got),
                        &read, nullptr)) {
            problem =
                TMessage(TMessageId::miIgnoreCannotRead, {base::SystemReason(::GetLastError())});
            return TLoadState::lsDamaged;
        }
        if (read == 0) break;  // shorter than it said
        got += read;
    }
    // Drops the zero bytes at the end that no read filled, which the parser would otherwise take
    // for text.
    bytes.resize(got);
    return TLoadState::lsLoaded;
}

TLoadResult Read(const std::wstring& path, const std::wstring& sid) {
    TLoadResult result{TLoadState::lsMissing, TIgnoreList(sid), {}};
    std::string bytes;
    result.State = ReadBytes(path, bytes, result.Problem);
    if (result.State == TLoadState::lsLoaded &&
        !ParseIgnoreList(bytes, result.List, result.Problem))
        result.State = TLoadState::lsDamaged;
    return result;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

std::wstring DefaultIgnoreListPath() { return base::OrvaneUserFolder() + L"\\ignore.json"; }

TMessage DamagedListMessage(const std::wstring& path, const TMessage& problem) {
    return TMessage(TMessageId::miIgnoreDamaged, {path, problem});
}

TLoadResult TIgnoreFile::Load(const std::wstring& currentUserSid) {
    TLoadResult result = Read(FPath, currentUserSid);
    FDamaged = result.State == TLoadState::lsDamaged;
    return result;
}

TLoadResult TIgnoreFile::Load() { return Load(CurrentUserSid()); }

void TIgnoreFile::Save(const TIgnoreList& list) {
    // The text is made before the disk is touched, so a list that cannot be converted leaves the
    // old file in place.
    const std::optional<std::string> text = IgnoreListJson(list);
    if (!text) throw base::EAppError(TMessage(TMessageId::miIgnoreSurrogate, {FPath}));
    FKept.clear();
    // A file damaged when it was loaded, or since, is kept under another name.
    if (FDamaged || Read(FPath, list.CurrentUserSid()).State == TLoadState::lsDamaged)
        KeepDamaged();
    WriteWhole(*text);
    // Not reached when WriteWhole throws: a flag set by Load then stays set, and the next Save
    // tries KeepDamaged again, which accepts that the file is already gone.
    FDamaged = false;
}

void TIgnoreFile::KeepDamaged() {
    std::wstring target;
    const DWORD error = base::TakeFreeName(
        kMaxNameAttempts,
        [&](int attempt) {
            return FPath + L".damaged" + (attempt > 1 ? L"." + std::to_wstring(attempt) : L"");
        },
        [&](const std::wstring& name) {
            // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken, so a file
            // kept earlier is not overwritten.
            return ::MoveFileExW(FPath.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)
                       ? static_cast<DWORD>(ERROR_SUCCESS)
                       : ::GetLastError();
        },
        target);
    if (error == ERROR_SUCCESS) {
        FKept = target;
    } else if (error != ERROR_FILE_NOT_FOUND) {  // a file gone meanwhile needs no keeping
        throw base::EAppError(
            TMessage(TMessageId::miIgnoreNotKept, {FPath, target, base::SystemReason(error)}));
    }
}

void TIgnoreFile::WriteWhole(const std::string& text) {
    const auto fail = [&](DWORD error) {
        // A filled FKept means the damaged file has already left FPath, so the user must be told
        // its new name.
        throw base::EAppError(FKept.empty() ? TMessage(TMessageId::miIgnoreNotWritten,
                                                       {FPath, base::SystemReason(error)})
                                            : TMessage(TMessageId::miIgnoreNotWrittenKept,
                                                       {FPath, base::SystemReason(error), FKept}));
    };
    const std::wstring folder = FolderOf(FPath);
    DWORD error = ERROR_SUCCESS;
    if (!folder.empty() && !base::MakeFolder(folder, error)) fail(error);
    // A new file beside the list, named after this process and an attempt.
    std::wstring temp;
    base::UniqueFile file;
    // For process 4242 and attempt 1 the name is ignore.json.4242-1.tmp. Being in the list's own
    // folder puts it on the same volume, so the final move is a rename, not a copy.
    const auto nameOf = [&](int attempt) {
        return FPath + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               std::to_wstring(attempt) + L".tmp";
    };
    if (!base::CreateNumberedFile(kMaxNameAttempts, nameOf, file, temp, error)) fail(error);
    const bool written = base::WriteAll(file.get(), text.data(), text.size(), error) &&
                         (::FlushFileBuffers(file.get()) || ((error = ::GetLastError()), false));
    file.reset();  // closed before it is moved or deleted
    if (!written || !::MoveFileExW(temp.c_str(), FPath.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // When writing failed, error already holds the reason; a failed move's reason is fetched
        // before DeleteFileW can replace it.
        if (written) error = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        fail(error);
    }
}

}  // namespace ignore
