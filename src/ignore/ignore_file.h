// The ignore list's file, %LOCALAPPDATA%\Orvane\ignore.json: UTF-8 JSON of
// this shape (keys in the address form; "" names a key's default value):
//
//   {"version": 1,
//    "keys": ["HKEY_LOCAL_MACHINE\\Software\\Vendor"],
//    "values": [{"key": "HKEY_CURRENT_USER\\Software\\App", "name": "Path"}]}
//
// Reading accepts the short root names HKCU, HKU and HKLM as well, and the
// members in any order; it refuses anything else. Every character a registry
// name may hold is written as itself or, for NUL and the other control
// characters, as a JSON escape, and reads back unchanged.
//
// A file that cannot be read as such a list is damaged: Load reports what is
// wrong and answers an empty list, and the file is never written over. The
// next Save first renames it beside itself (ignore.json.damaged, then
// ignore.json.damaged.2, ...), so nothing in it is lost. Save writes a new
// file in the same folder, flushes it and moves it over the old one, so the
// list on disk is always one whole list, old or new.
//
// Error model: Load does not throw (but std::bad_alloc); what is wrong is its
// answer, an outcome (base/message.h). Save throws base::EAppError with the
// outcome the user is told of when the list cannot be written; the file is
// then as it was.
#pragma once

#include <string>

#include "base/message.h"
#include "ignore/ignore_list.h"

namespace ignore {

enum class TLoadState {
    lsLoaded,   // read whole
    lsMissing,  // no such file (nor folder): an empty list
    lsDamaged,  // not a list this program can read: an empty list, and Problem
};

struct TLoadResult {
    TLoadState State = TLoadState::lsMissing;
    TIgnoreList List;
    // lsDamaged: what is wrong, such as miIgnoreNotJsonAt (line 3, column 7)
    // or miIgnoreWrongVersion (2); empty otherwise.
    base::TMessage Problem;
};

// %LOCALAPPDATA%\Orvane\ignore.json (the temporary folder's Orvane when
// there is no profile folder).
std::wstring DefaultIgnoreListPath();

// The warning for a damaged list, for the window's box at Start:
// miIgnoreDamaged with the path and the problem.
base::TMessage DamagedListMessage(const std::wstring& path, const base::TMessage& problem);

class TIgnoreFile {
public:
    explicit TIgnoreFile(std::wstring path = DefaultIgnoreListPath()) : FPath(std::move(path)) {}

    const std::wstring& Path() const noexcept { return FPath; }

    // Reads the list. Entries compare HKEY_USERS\<currentUserSid> with
    // HKEY_CURRENT_USER (see TIgnoreList). A damaged file is remembered for
    // the next Save.
    TLoadResult Load(const std::wstring& currentUserSid);
    TLoadResult Load();  // the process's own user

    // Writes the list. A file that was damaged when loaded, or is damaged
    // now, is first renamed beside itself. Throws base::EAppError:
    // miIgnoreNotWritten with the path and the reason (or, once a damaged
    // file was renamed, miIgnoreNotWrittenKept, with where it is kept too),
    // miIgnoreSurrogate with the path for a list JSON cannot carry, or
    // miIgnoreNotKept with the path, the name it could not take and the
    // reason.
    void Save(const TIgnoreList& list);

    // Where the last Save kept a damaged file; empty when it kept none.
    const std::wstring& KeptDamagedFile() const noexcept { return FKept; }

private:
    void KeepDamaged();
    void WriteWhole(const std::string& text);

    std::wstring FPath;
    bool FDamaged = false;
    std::wstring FKept;
};

}  // namespace ignore
