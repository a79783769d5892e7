// The ignore list in memory: keys the scan does not enter (each with
// everything below it) and values it does not list. Keys are held in the
// address form with the root's full name ("HKEY_CURRENT_USER\Software\App").
//
// Two entries are the same when the registry would take them for the same
// key or value: names compare as the registry compares them, and a key under
// HKEY_USERS\<the current user's SID> is the same as under
// HKEY_CURRENT_USER. Each entry is held once. The list keeps its entries in
// an index hashed by that comparison, so that adding one, and so reading a
// list, takes the same time however long the list is, never a look at
// every entry.
//
// Error model: adding answers an outcome; nothing here throws but
// std::bad_alloc. The file side is in ignore_file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ignore/entry_index.h"
#include "ignore/key_address.h"
#include "scan/finding.h"

namespace ignore {

enum class TIgnoreKind { ikKey, ikValue };

struct TIgnoreEntry {
    TIgnoreKind Kind = TIgnoreKind::ikValue;
    std::wstring Key;   // address form, root name in full
    std::wstring Name;  // ikValue: the value's name, "" for the default value; ikKey: ""
};

enum class TAddOutcome {
    aoAdded,    // new on the list
    aoPresent,  // already on it (the same key or value, as the registry compares)
    // Not added: the key is not below HKEY_CURRENT_USER, HKEY_USERS or
    // HKEY_LOCAL_MACHINE, or the key or the name holds a lone surrogate,
    // which the list's UTF-8 file cannot carry.
    aoRefused,
};

class TIgnoreList {
public:
    // Entries compare HKEY_USERS\<currentUserSid> with HKEY_CURRENT_USER;
    // with an empty SID the two are kept apart.
    TIgnoreList();  // the process's own user (CurrentUserSid)
    explicit TIgnoreList(std::wstring currentUserSid) : FSid(std::move(currentUserSid)) {}

    // `keyAddress` in the address form, short root names accepted.
    TAddOutcome AddKey(std::wstring_view keyAddress);
    TAddOutcome AddValue(std::wstring_view keyAddress, std::wstring_view name);
    // The same, for a finding's key text ("HKEY_CURRENT_USER: \Software\App").
    TAddOutcome AddFindingKey(const scan::TFinding& finding);
    TAddOutcome AddFindingValue(const scan::TFinding& finding);

    // Every key first, then every value, each group in the order added.
    const std::vector<TIgnoreEntry>& Entries() const;
    bool Empty() const noexcept { return FEntries.empty() && FLaterKeys.empty(); }
    // Takes the entries at these places of Entries() off the list; places
    // past the end, and places named twice, are passed over.
    void Remove(std::vector<size_t> indices);
    void Clear() noexcept;

    const std::wstring& CurrentUserSid() const noexcept { return FSid; }

private:
    // An entry's key as the list compares it: HKEY_USERS\<FSid> seen as
    // HKEY_CURRENT_USER.
    TKeyView ComparedKey(const TIgnoreEntry& entry) const;
    size_t HashOf(const TIgnoreEntry& entry) const;
    bool Same(const TIgnoreEntry& a, const TIgnoreEntry& b) const;
    // The index's places: FEntries, then FLaterKeys.
    const TIgnoreEntry& At(uint32_t place) const;
    void Reindex() const;
    // Adds `entry` (its key already in the address form) unless it is held.
    TAddOutcome Add(TIgnoreEntry entry);
    // Puts the keys added after values in their place, all in one move.
    void PlaceLaterKeys() const;

    std::wstring FSid;
    // FKeyCount keys, then the values. Keys added once there are values wait
    // in FLaterKeys until the entries are asked for (or a value is added),
    // so that adding many of them moves the values once, not once for each.
    mutable std::vector<TIgnoreEntry> FEntries;
    mutable size_t FKeyCount = 0;
    mutable std::vector<TIgnoreEntry> FLaterKeys;
    mutable TEntryIndex FIndex;  // every entry
};

}  // namespace ignore
