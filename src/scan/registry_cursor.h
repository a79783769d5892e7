// The registry cursor: the one object through which the program touches the
// registry. It has a root (a predefined key), a current key and the current
// key's path below the root. For the walk it also keeps the keys it stepped
// down from open, so that coming back up costs no registry call.
//
// Error model: opening, listing and deleting answer with success flags and
// leave the cursor unchanged on failure. ReadString throws base::EAppError
// (an outcome with the value's name, base/message.h) where a failure must
// end the scan. Queries that fail return the neutral
// value each one names (an empty list, zeroed information, rdUnknown).
// A key or value name may hold a NUL character (the registry counts its
// names): such a name is never handed to a function that takes a terminated
// name, where it would stand for its prefix, a different key or value.
// Subkeys are listed and opened by their counted names, and a path holding a
// NUL is opened by counted names from the name that holds the first one;
// the NUL stays in the current path as it is in the name. ReadString reads a
// value by its counted name; ReadRaw and DeleteValue fail for such a name.
//
// The calls beyond the walk (OpenKeyFor, CreateKey, ReadValue, WriteValue)
// answer with the Win32 error code of the call that failed, ERROR_SUCCESS
// when it succeeded, so that a caller can tell the user why; they never
// throw, and on failure the cursor and the outputs stay as they were.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/registry_api.h"
#include "base/unique_handle.h"

namespace scan {

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

TRegDataType DataTypeOf(DWORD type);

struct TValueEntry {
    std::wstring Name;  // empty for the key's default value
    TRegDataType DataType = TRegDataType::rdUnknown;
    // A string value's data as it was when listed, cut at its first NUL;
    // HasData is false for other types and for data too large to keep.
    bool HasData = false;
    std::wstring Data;
};

struct TRegKeyInfo {  // all zero when the query fails
    DWORD NumSubKeys = 0;
    DWORD MaxSubKeyLen = 0;
    DWORD NumValues = 0;
    DWORD MaxValueLen = 0;
    DWORD MaxDataLen = 0;
    FILETIME FileTime{};
};

// A value's type and stored bytes, exactly as the registry holds them.
struct TRawValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

class TRegistryCursor {
public:
    // Every registry call goes through `api`, the system's functions unless
    // a benchmark counts them; the table must outlive the cursor.
    explicit TRegistryCursor(const TRegistryApi& api = SystemRegistryApi()) : FApi(api) {}
    TRegistryCursor(const TRegistryCursor&) = delete;
    TRegistryCursor& operator=(const TRegistryCursor&) = delete;

    const TRegistryApi& Api() const noexcept { return FApi; }
    HKEY RootKey() const noexcept { return FRoot; }
    // A new root closes the current key and empties the current path.
    void SetRootKey(HKEY root);

    bool HasCurrentKey() const noexcept { return static_cast<bool>(FCurrent); }
    HKEY CurrentKey() const noexcept { return FCurrent.get(); }
    const std::wstring& CurrentPath() const noexcept { return FPath; }

    // Opens an existing key with full access; never creates one. A path that
    // begins with "\" is absolute (below the root); any other is relative to
    // the current key, or to the root when no key is open. An empty remainder
    // opens that base key itself. On failure nothing changes. An absolute
    // open, or one below the root, lets go of the kept parents.
    bool OpenKey(std::wstring_view path);

    // The walk's step down: opens `name` below the current key as a relative
    // OpenKey does (the current path becomes the old one + "\" + name), and
    // keeps the old current key open as the parent to return to. False, with
    // nothing changed, when no key is open or the key does not open.
    bool OpenSubKey(std::wstring_view name);

    // The walk's step back up: closes the current key and stands again on
    // the parent kept by the matching OpenSubKey, with that parent's handle
    // and its current path exactly as they were (so every key text under one
    // root keeps one form). Makes no registry call. False, with nothing
    // changed, when no parent is kept.
    bool ReturnToParent();

    // Opens the current key again by its absolute path, for when the
    // registry may have changed under the walk; the new handle replaces the
    // old one, the path and the kept parents stay. False, with nothing
    // changed, when the key is no longer there (or no key is open).
    bool ReopenCurrentKey();

    // How many answers so far showed that the registry changed under the
    // cursor: a listing or its information query that failed or ended short
    // of its count (the key deleted or shrunk since it was opened), or a
    // subkey that failed to open for any reason but refused access. The walk
    // checks its kept parents after one.
    size_t ChangeAnswers() const noexcept { return FChangeAnswers; }

    void CloseKey() noexcept;

    // Subkey names of the current key in enumeration order, by the count the
    // key's information gives; the list is cleared first and stays empty
    // when no key is open or the information query fails. A key that
    // changes while it is listed gives at most that many names, each once.
    // Returns the index the listing stopped at: the next one to ask for.
    DWORD GetKeyNames(std::vector<std::wstring>& names);

    // The name of the current key's subkey at `index`, asked of the registry
    // now. knNoMore when the key has no subkey there; knFailed (`name`
    // unspecified) when no key is open, or when the key cannot be listed, as
    // when it was deleted since it was opened (a change answer).
    enum class TKeyNameAnswer { knName, knNoMore, knFailed };
    TKeyNameAnswer KeyNameAt(DWORD index, std::wstring& name);

    // The current key's native name (\REGISTRY\User\..., \REGISTRY\Machine\...)
    // as the registry names the key itself: one native query, and for a
    // predefined root one more call for a handle the query takes. Two ways to
    // one key (HKEY_CURRENT_USER and HKEY_USERS\<SID>, a registry link and
    // the key it leads to) give one name. False, `name` unspecified, when no
    // key is open or the registry cannot name it.
    bool NativeName(std::wstring& name);

    // Value names of the current key with their types, in enumeration order,
    // by the count the key's information gives, each name once; the default
    // value is listed with an empty name. String data up to a bounded total
    // is kept with the names, since the registry hands it over in the same
    // call. Both listings of one key share one information query.
    void GetValueNames(std::vector<TValueEntry>& values);

    // The data of a string value, cut at its first NUL. A value that is gone,
    // or holds no data, reads as empty text. Throws miScanInvalidType when
    // the value holds data of another type, and miScanReadFailed when its
    // data cannot be read, each with the value's name. The view stays valid
    // until the next read.
    std::wstring_view ReadString(const std::wstring& name);

    // The value's type and bytes; false (and `value` untouched) when it
    // cannot be read, or its name holds a NUL.
    bool ReadRaw(const std::wstring& name, TRawValue& value) const;

    TRegKeyInfo GetKeyInfo() const;
    // The current key's information as its listings read it: no registry
    // call once a listing of this key asked, else GetKeyInfo's answer.
    TRegKeyInfo ListedKeyInfo();
    bool HasSubKeys() const;
    // False when the value cannot be deleted, or its name holds a NUL.
    bool DeleteValue(const std::wstring& name);

    // Opens an existing key by OpenKey's path rules, with `access` instead
    // of full access (KEY_READ to look, KEY_SET_VALUE to write); never
    // creates one. ERROR_FILE_NOT_FOUND when the key is not there.
    LSTATUS OpenKeyFor(std::wstring_view path, REGSAM access);

    // Opens the key by OpenKey's path rules with `access`, creating it and
    // every missing key above it first.
    LSTATUS CreateKey(std::wstring_view path, REGSAM access = KEY_ALL_ACCESS);

    // The value's type and bytes, whole, read by its counted name (which may
    // hold a NUL). ERROR_FILE_NOT_FOUND when the value, or the current key
    // itself, is gone; another code when it is there but cannot be read.
    LSTATUS ReadValue(const std::wstring& name, TRawValue& value) const;

    // Writes exactly the type and bytes of `value` as the value `name` of the
    // current key, creating or replacing it. A name holding a NUL is refused
    // with ERROR_INVALID_NAME.
    LSTATUS WriteValue(const std::wstring& name, const TRawValue& value);

private:
    struct TKeptParent {
        base::UniqueHkey Key;
        size_t PathLength;  // its current path is this long a prefix of ours
    };

    // Opens subkey below base, a stretch at a time when it is longer than
    // one call takes; an empty handle on failure, with the answer in rc.
    base::UniqueHkey OpenBelow(HKEY base, std::wstring_view subkey, LSTATUS& rc,
                               REGSAM access = KEY_ALL_ACCESS);
    // The same by counted names, below a key handle (never a predefined root).
    base::UniqueHkey OpenCounted(HKEY base, std::wstring_view subkey, LSTATUS& rc,
                                 REGSAM access = KEY_ALL_ACCESS);
    bool OpenFrom(HKEY base, std::wstring_view subkey, std::wstring newPath);
    void MakeCurrent(base::UniqueHkey key, std::wstring path);
    const TRegKeyInfo* ListingInfo();
    // The type and bytes of a value into FDataBuffer; data points into it.
    enum class TReadOutcome { roRead, roNone, roFailed };
    TReadOutcome ReadInto(const std::wstring& name, DWORD& type, const BYTE*& data, DWORD& size);
    TReadOutcome ReadCounted(const std::wstring& name, DWORD& type, const BYTE*& data, DWORD& size);

    const TRegistryApi& FApi;
    HKEY FRoot = HKEY_CURRENT_USER;
    base::UniqueHkey FCurrent;
    std::wstring FPath;
    std::vector<TKeptParent> FParents;  // innermost last
    TRegKeyInfo FListInfo;              // the current key's information, for its listings
    bool FListInfoValid = false;
    size_t FChangeAnswers = 0;
    // Buffers reused across calls, so the walk does not allocate per key.
    std::wstring FSubkeyBuffer;        // the terminated subkey path of an open
    std::vector<BYTE> FKeyNameBuffer;  // KeyNameAt, NativeName
    std::wstring FValueNameBuffer;     // GetValueNames
    std::vector<BYTE> FDataBuffer;     // ReadString
    std::vector<BYTE> FListBuffer;     // GetValueNames
    std::vector<size_t> FOrder;        // finding repeated names in a listing

    // OpenKeyFor and CreateKey: the key at `path` by OpenKey's rules.
    LSTATUS OpenOrCreate(std::wstring_view path, REGSAM access, bool create);
    // Opens (or creates) subkey below base with `access`, a stretch at a
    // time when it is longer than one call takes.
    base::UniqueHkey OpenOrCreateBelow(HKEY base, std::wstring_view subkey, REGSAM access,
                                       bool create, LSTATUS& rc) const;
};

}  // namespace scan
