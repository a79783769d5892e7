// Answers whether a key or a value is on an ignore list, for the scan (as
// its filter) and for the window (which rows leave the list).
//
// A key on the list ignores itself and every key and value below it; a
// value on the list ignores that value of that key. Names compare as the
// registry compares them, and a key under HKEY_USERS\<the list's SID> is the
// same as under HKEY_CURRENT_USER, in both directions.
//
// The keys and values are held in hashed sets: a value is one look-up, a key
// one look-up for itself and each key above it, whatever the list's length.
//
// Error model: answers cannot fail. The matcher copies what it needs from
// the list: later changes to the list need a new matcher.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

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
    struct TValueView {
        TKeyView Key;
        std::wstring_view Name;
    };
    static TKeyView ViewOf(TKeyView key) { return key; }
    static TKeyView ViewOf(const THeldKey& key) { return TKeyView{key.Root, key.Path}; }
    static TValueView ViewOf(TValueView value) { return value; }
    static TValueView ViewOf(const THeldValue& value) {
        return TValueView{TKeyView{value.Root, value.Path}, value.Name};
    }
    // Hash and equality over held entries and views of them alike.
    struct THash {
        using is_transparent = void;
        template <typename T>
        size_t operator()(const T& entry) const {
            return Hash(ViewOf(entry));
        }
        static size_t Hash(TKeyView key) { return HashKey(key); }
        static size_t Hash(TValueView value) {
            return HashRegistryName(value.Name, HashKey(value.Key));
        }
    };
    struct TSame {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return Same(ViewOf(a), ViewOf(b));
        }
        static bool Same(TKeyView a, TKeyView b) { return CompareKeys(a, b) == 0; }
        static bool Same(TValueView a, TValueView b) {
            return CompareKeys(a.Key, b.Key) == 0 && CompareRegistryNames(a.Name, b.Name) == 0;
        }
    };

    bool KeyOrAboveHeld(TKeyView key) const;
    bool KeyHeld(TKeyView key) const { return FKeys.find(key) != FKeys.end(); }
    bool ValueHeld(TKeyView key, std::wstring_view name) const {
        return FValues.find(TValueView{key, name}) != FValues.end();
    }

    std::wstring FSid;
    std::unordered_set<THeldKey, THash, TSame> FKeys;
    std::unordered_set<THeldValue, THash, TSame> FValues;
    std::wstring FPathBuffer;  // SkipsKey's joined path
};

}  // namespace ignore
