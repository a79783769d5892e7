/*
 * Converts between UTF-16 and UTF-8 by sizing the output for the worst case, converting once and
 * trimming to the length written. Text that has no exact counterpart is refused, not replaced with
 * substitute characters.
 */
#include "ignore/utf8.h"

#include <windows.h>

#include <climits>

namespace ignore {

bool Utf16ToUtf8(std::wstring_view text, std::string& out) {
    out.clear();
    if (text.empty()) return true;
    // The output buffer is three times the input's length, and its size must still fit the int the
    // system call takes.
    if (text.size() > INT_MAX / 3 || HasLoneSurrogate(text)) return false;
    const int length = static_cast<int>(text.size());
    // One unit needs at most three bytes; a surrogate pair needs four for its two units, within
    // the six reserved.
    out.resize(text.size() * 3);
    const int written =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, out.data(),
                              static_cast<int>(out.size()), nullptr, nullptr);
    if (written <= 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(written));
    return true;
}

bool Utf8ToUtf16(std::string_view text, std::wstring& out) {
    out.clear();
    if (text.empty()) return true;
    if (text.size() > INT_MAX) return false;
    const int length = static_cast<int>(text.size());
    out.resize(text.size());  // never more UTF-16 units than UTF-8 bytes
    const int written = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length,
                                              out.data(), static_cast<int>(out.size()));
    if (written <= 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(written));
    return true;
}

bool HasLoneSurrogate(std::wstring_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return true;
            // Steps over the low half, which would otherwise be taken for a lone one.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

}  // namespace ignore
