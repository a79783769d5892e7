// Exact conversions between UTF-16 (the registry's text) and UTF-8 (the
// ignore list's file), through the system's converter.
//
// Error model: both return false, with `out` emptied, when the text has no
// exact counterpart: UTF-16 holding a lone surrogate (which UTF-8, and so the
// JSON file, cannot carry), or bytes that are not UTF-8. Every other
// character converts both ways unchanged, NUL and control characters
// included.
#pragma once

#include <string>
#include <string_view>

namespace ignore {

bool Utf16ToUtf8(std::wstring_view text, std::string& out);
bool Utf8ToUtf16(std::string_view text, std::wstring& out);

// True when the text holds a high surrogate without a low one after it, or
// a low surrogate without a high one before it.
bool HasLoneSurrogate(std::wstring_view text);

}  // namespace ignore
