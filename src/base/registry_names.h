// Registry names as the registry compares them, and the one rule for a key
// path's leading backslash.
//
// The registry takes two names for one when they are as long and each code
// unit of one, upper-cased with the system's table, is that of the other
// (RtlUpcaseUnicodeChar: no locale, no normalisation; a character outside
// the Basic Multilingual Plane is two code units, each its own upper case).
// That is the comparison CompareStringOrdinal makes when it ignores case:
// "ü" and "Ü" are one name, "Straße" and "STRASSE" two, "k" and the Kelvin
// sign two, a Deseret letter and its capital two (a locale's upper case,
// LCMapStringEx, makes them one). The table is the system's own, so this
// comparison and the registry beside it agree where the tables of systems
// differ (Wine's keeps the dotless "ı" and "I" apart).
//
// Error model: nothing here fails. The system's table is copied once, on
// first use (128 KiB; should that fail, the process ends, as any allocation
// in a noexcept function would); AddLeadingBackslash may throw
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// A code unit upper-cased as the registry upper-cases it.
wchar_t RegistryUpcase(wchar_t c) noexcept;

// Compares two names as the registry does: code unit by code unit, each
// upper-cased (RegistryUpcase), then by length; negative, zero or positive.
int CompareRegistryNames(std::wstring_view a, std::wstring_view b) noexcept;

// True when the registry takes the two names for one
// (CompareRegistryNames is zero).
bool SameRegistryName(std::wstring_view a, std::wstring_view b) noexcept;

// Orders names as a std::map or std::set of them (transparent: views of
// names need no copy to be looked up).
struct TRegistryNameLess {
    bool operator()(std::wstring_view a, std::wstring_view b) const noexcept {
        return CompareRegistryNames(a, b) < 0;
    }
    using is_transparent = void;
};

// A hash that names SameRegistryName takes for one share; `seed` chains it
// after other parts of the same entry.
size_t HashRegistryName(std::wstring_view name, size_t seed = 0) noexcept;

// Orders texts as CompareRegistryNames does, texts equal so by their exact
// code units: the order of a list sorted by names, keys or data, in which
// no two different texts are equal.
int CompareNameTexts(std::wstring_view a, std::wstring_view b) noexcept;

// A key path's leading backslash, which the registry cursor and the
// findings write ("\Software\App", "\" for the root itself) and the address
// form and the registry's own calls do not ("Software\App", "" for the
// root). Only the first one counts: "\\A" is "\" and "\A".
bool HasLeadingBackslash(std::wstring_view path) noexcept;
// The path with its leading backslash: "\" in front of a path that is empty
// or does not begin with one; a path that begins with "\" comes back
// unchanged.
std::wstring AddLeadingBackslash(std::wstring_view path);
// The path without its leading backslash ("\" gives ""); a path that does
// not begin with one comes back unchanged. A view into `path`.
std::wstring_view StripLeadingBackslash(std::wstring_view path) noexcept;

}  // namespace base
