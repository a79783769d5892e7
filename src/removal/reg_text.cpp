#include "removal/reg_text.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace removal {
namespace {

constexpr size_t kMaxLineChars = 80;  // as the Registry Editor wraps hex data

// A name or string in double quotes, with "\" and the quote escaped. Line
// breaks and NULs never reach here from a backup; should they, they are
// escaped too, so that no text can end the line and start another.
std::wstring Quoted(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + 2);
    out += L'"';
    for (const wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'"': out += L"\\\""; break;
        case L'\r': out += L"\\r"; break;
        case L'\n': out += L"\\n"; break;
        case L'\0': out += L"\\0"; break;
        default: out += c; break;
        }
    }
    out += L'"';
    return out;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A REG_SZ can be written as a quoted string only when importing that string
// gives back the same bytes: whole characters, one terminating NUL at the end
// and none before it, and nothing a quoted line cannot carry (line breaks and
// other control characters, halves of a surrogate pair).
bool FitsQuotedString(const std::vector<BYTE>& data, std::wstring& text) {
    if (data.size() < sizeof(wchar_t) || data.size() % sizeof(wchar_t) != 0) return false;
    const size_t count = data.size() / sizeof(wchar_t) - 1;
    text.resize(count);
    std::memcpy(text.data(), data.data(), count * sizeof(wchar_t));
    wchar_t last = 0;
    std::memcpy(&last, data.data() + count * sizeof(wchar_t), sizeof(wchar_t));
    if (last != L'\0') return false;
    for (size_t i = 0; i < count; ++i) {
        const wchar_t c = text[i];
        if (c < 0x20) return false;  // NUL, CR, LF, tab and their kin
        if (IsHighSurrogate(c)) {
            if (i + 1 >= count || !IsLowSurrogate(text[i + 1])) return false;
            ++i;
        } else if (IsLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

std::wstring HexPrefix(DWORD type) {
    if (type == REG_BINARY) return L"hex:";
    wchar_t buffer[24];
    std::swprintf(buffer, std::size(buffer), L"hex(%x):", static_cast<unsigned>(type));
    return buffer;
}

// "xx,xx,..." after `line`, wrapped so that no broken line passes 80
// characters: each ends in ",\" and the next begins with two spaces.
void AppendHex(std::wstring& out, size_t lineChars, const std::vector<BYTE>& data) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0xF];
        lineChars += 2;
        if (i + 1 == data.size()) break;
        out += L',';
        ++lineChars;
        // The next byte takes "xx," and leaves room for "\", or is the last "xx".
        const size_t next = i + 2 == data.size() ? 2 : 4;
        if (lineChars + next > kMaxLineChars) {
            out += L"\\\r\n  ";
            lineChars = 2;
        }
    }
}

}  // namespace

bool FitsRegName(std::wstring_view name) {
    return name.find_first_of(std::wstring_view(L"\0\r\n", 3)) == std::wstring_view::npos;
}

std::wstring FormatRegValue(const std::wstring& name, const scan::TRawValue& value) {
    std::wstring line = name.empty() ? std::wstring(L"@") : Quoted(name);
    line += L'=';
    std::wstring text;
    if (value.Type == REG_SZ && FitsQuotedString(value.Data, text)) {
        line += Quoted(text);
        return line;
    }
    if (value.Type == REG_DWORD && value.Data.size() == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, value.Data.data(), sizeof number);
        wchar_t buffer[16];
        std::swprintf(buffer, std::size(buffer), L"dword:%08lx",
                      static_cast<unsigned long>(number));
        line += buffer;
        return line;
    }
    line += HexPrefix(value.Type);
    AppendHex(line, line.size(), value.Data);
    return line;
}

std::wstring FormatRegFile(const std::vector<TBackupKey>& keys) {
    std::wstring out = RegFileHeader();
    for (const TBackupKey& key : keys) AppendRegKey(out, key);
    return out;
}

std::wstring RegFileHeader() { return L"Windows Registry Editor Version 5.00\r\n\r\n"; }

void AppendRegKey(std::wstring& out, const TBackupKey& key) {
    out += L'[';
    out += key.Name;
    out += L"]\r\n";
    for (const TBackupValue& value : key.Values) {
        out += FormatRegValue(value.Name, value.Value);
        out += L"\r\n";
    }
    out += L"\r\n";
}

}  // namespace removal
