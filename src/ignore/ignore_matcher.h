// Answers whether a key or a value is on an ignore list, for the scan (as
// its filter) and for the window (which rows leave the list).
//
// A key on the list ignores itself and every key and value below it; a
// value on the list ignores that value of that key. Names compare as the
// registry compares them, and a key under HKEY_USERS\<the list's SID> is the
// same as under HKEY_CURRENT_USER, in both directions.
//
// Error model: answers cannot fail. The matcher copies what it needs from
// the list: later changes to the list need a new matcher.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    struct THeldKey {
        HKEY Root;
        std::wstring Path;
    };
    struct THeldValue {
        HKEY Root;
        std::wstring Path;
        std::wstring Name;
    };

    bool KeyOrAboveHeld(TKeyView key) const;
    bool KeyHeld(TKeyView key) const;
    bool ValueHeld(TKeyView key, std::wstring_view name) const;

    std::wstring FSid;
    std::vector<THeldKey> FKeys;      // sorted as CompareKeys orders them
    std::vector<THeldValue> FValues;  // sorted by key, then name
    std::wstring FPathBuffer;         // SkipsKey's joined path
};

}  // namespace ignore
