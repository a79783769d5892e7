// Answers whether a key or a value is on an ignore list, for the scan (as
// its filter) and for the window (which rows leave the list).
//
// A key on the list ignores itself and every key and value below it; a
// value on the list ignores that value of that key. Names compare as the
// registry compares them, and a key under HKEY_USERS\<the list's SID> is the
// same as under HKEY_CURRENT_USER, in both directions.
//
// The keys and values are held in hash indexes: a value is one look-up, a
// key one look-up for itself and each key above it, whatever the list's
// length.
//
// Error model: answers cannot fail. The matcher copies what it needs from
// the list: later changes to the list need a new matcher.
#pragma once

#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

#include "ignore/entry_index.h"
#include "ignore/ignore_list.h"
#include "ignore/key_address.h"
#include "scan/finding.h"
#include "scan/scan_filter.h"

namespace ignore {

class TIgnoreMatcher final : public scan::IScanFilter {
public:
    explicit TIgnoreMatcher(const TIgnoreList& list);

    bool Empty() const noexcept { return FKeys.empty() && FValues.empty(); }

    // True when the key, or a key above it, is on the list.
    bool IgnoresKey(const TKeyAddress& key) const;
    // True when the value is on the list, or its key is ignored.
    bool IgnoresValue(const TKeyAddress& key, std::wstring_view name) const;
    // The same for a finding's key text and value name; false for a key
    // text that names none of the three roots.
    bool IgnoresFinding(const scan::TFinding& finding) const;

    // The scan's filter: no registry call is made for a key it skips.
    bool SkipsKey(HKEY root, std::wstring_view parentPath, std::wstring_view name) override;
    bool SkipsValue(HKEY root, std::wstring_view keyPath, std::wstring_view name) override;

private:
    // A held key or value: its root and its path and name as places in
    // FText, so that holding one allocates nothing of its own.
    struct THeld {
        HKEY Root;
        uint32_t PathStart, PathLength;
        uint32_t NameStart, NameLength;  // values only
    };

    // Adds a key or value not held yet.
    void Hold(std::vector<THeld>& held, TEntryIndex& index, TKeyView key, std::wstring_view name,
              size_t hash);
    TKeyView KeyOf(const THeld& held) const;
    std::wstring_view NameOf(const THeld& held) const;

    bool KeyOrAboveHeld(TKeyView key) const;
    bool KeyHeld(TKeyView key) const;
    bool ValueHeld(TKeyView key, std::wstring_view name) const;

    std::wstring FSid;
    std::wstring FText;  // every held path and name, one after another
    std::vector<THeld> FKeys, FValues;
    TEntryIndex FKeyIndex, FValueIndex;
    std::wstring FPathBuffer;  // SkipsKey's joined path
};

}  // namespace ignore
