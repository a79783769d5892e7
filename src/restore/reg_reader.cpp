/*
 * Turns the bytes of a backup file into keys and values, or into one message saying why that
 * failed. Control runs from ReadRegFile, which loads the file and drops its byte-order mark,
 * through ParseRegFile to Parse, which takes lines from one TLines cursor. The value readers share
 * that cursor, because a hex list pulls further lines from it, and its count supplies the line
 * number in their messages. Keys are filled in while lines are read, so ParseRegFile empties them
 * again when a later line fails.
 */
#include "restore/reg_reader.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "scan/key_caption.h"
#include "base/system_message.h"
#include "base/unique_handle.h"

namespace restore {
namespace {

using base::TMessageId;

constexpr std::wstring_view kHeader = L"Windows Registry Editor Version 5.00";
// 1 GiB, which also keeps the size within the DWORD that the single ReadFile call takes.
constexpr LONGLONG kMaxFileBytes = 1LL << 30;

// The text cut into lines at CR LF, with the number of each.
class TLines {
public:
    // Keeps a view, not a copy: the text must outlive this object and the lines it hands out.
    explicit TLines(std::wstring_view text) : FText(text) {}
    bool AtEnd() const { return FPos >= FText.size(); }
    size_t Number() const { return FNumber; }  // of the line Next gave last
    // The next line; false (with `problem`) when it does not end in CR LF.
    bool Next(std::wstring_view& line, base::TMessage& problem) {
        // Counted before the search, so that a failure names the unfinished line, not the one
        // before it.
        ++FNumber;
        const size_t end = FText.find(L"\r\n", FPos);
        if (end == std::wstring_view::npos) return Fail(TMessageId::miRegEndsInLine, problem);
        line = FText.substr(FPos, end - FPos);
        FPos = end + 2;
        // The cut is at the first CR LF, so a CR or LF still inside the line stands alone: "a",
        // CR, CR, LF gives "a" and a stray CR.
        if (line.find_first_of(L"\r\n") != std::wstring_view::npos)
            return Fail(TMessageId::miRegLoneLineBreak, problem);
        return true;
    }
    // `problem` is `what` with the arguments before its line, then the line
    // (the one Next gave last, or `line`).
    bool Fail(base::TMessageId what, base::TMessage& problem,
              std::vector<base::TMessage> arguments = {}) const {
        return FailAt(FNumber, what, problem, std::move(arguments));
    }
    // Static, with the line passed in, for a caller that must name an earlier line than the
    // cursor's; the line goes in as the last argument.
    static bool FailAt(size_t line, base::TMessageId what, base::TMessage& problem,
                       std::vector<base::TMessage> arguments = {}) {
        arguments.emplace_back(std::to_wstring(line));
        problem = base::TMessage(what, std::move(arguments));
        return false;
    }

private:
    std::wstring_view FText;
    size_t FPos = 0;
    size_t FNumber = 0;
};

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// A quoted text at the start of `line`, its escapes undone; `line` is left
// just past the closing quote.
bool ReadQuoted(std::wstring_view& line, std::wstring& out, const TLines& lines,
                base::TMessage& problem) {
    out.clear();
    // Starts at 1: the opening quote is skipped untested, so the caller must have seen it.
    for (size_t i = 1; i < line.size(); ++i) {
        const wchar_t c = line[i];
        if (c == L'"') {
            line.remove_prefix(i + 1);
            return true;
        }
        if (c != L'\\') {
            out += c;
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as an unclosed quote.
        if (++i == line.size()) break;
        switch (line[i]) {
        case L'\\': out += L'\\'; break;
        case L'"': out += L'"'; break;
        case L'r': out += L'\r'; break;
        case L'n': out += L'\n'; break;
        case L'0': out += L'\0'; break;
        default:
            return lines.Fail(TMessageId::miRegUnknownEscape, problem, {std::wstring(1, line[i])});
        }
    }
    return lines.Fail(TMessageId::miRegUnclosedQuote, problem);
}

// "xx,xx,..." to the end of the value, across lines that end in ",\".
bool ReadHex(std::wstring_view rest, TLines& lines, std::vector<BYTE>& out,
             base::TMessage& problem) {
    out.clear();
    for (;;) {
        // The backslash is taken off first, so "01,02,\" is read as "01,02,": the comma at the end
        // is accepted because more follows, while without the backslash it fails. An empty list
        // gives empty data.
        const bool continued = !rest.empty() && rest.back() == L'\\';
        if (continued) rest.remove_suffix(1);
        while (!rest.empty()) {
            if (rest.size() < 2 || HexDigit(rest[0]) < 0 || HexDigit(rest[1]) < 0)
                return lines.Fail(TMessageId::miRegMalformedHex, problem);
            out.push_back(static_cast<BYTE>(HexDigit(rest[0]) * 16 + HexDigit(rest[1])));
            rest.remove_prefix(2);
            if (rest.empty()) break;
            if (rest.front() != L',') return lines.Fail(TMessageId::miRegMalformedHex, problem);
            rest.remove_prefix(1);
            if (rest.empty() && !continued)
                return lines.Fail(TMessageId::miRegHexEndsInComma, problem);
        }
        if (!continued) return true;
        // Asked before Next, so that a file cut after a continued line is reported as ending
        // inside a value.
        if (lines.AtEnd()) return lines.Fail(TMessageId::miRegEndsInValue, problem);
        if (!lines.Next(rest, problem)) return false;
        const size_t start = rest.find_first_not_of(L' ');
        // A continuation line must be indented; this also refuses a blank one, where no character
        // other than a space is found.
        if (start == 0 || start == std::wstring_view::npos)
            return lines.Fail(TMessageId::miRegHexWithoutSpaces, problem);
        rest.remove_prefix(start);
    }
}

// Everything after "=": a quoted text, a dword or a hex list.
bool ReadData(std::wstring_view rest, TLines& lines, scan::TRawValue& value,
              base::TMessage& problem) {
    if (!rest.empty() && rest.front() == L'"') {
        std::wstring text;
        if (!ReadQuoted(rest, text, lines, problem)) return false;
        if (!rest.empty()) return lines.Fail(TMessageId::miRegTextAfterQuote, problem);
        value.Type = REG_SZ;
        // The terminating NUL is part of the data: "ab" becomes 3 characters, 6 bytes. The length
        // comes from size(), so a NUL made by an escape does not cut the text.
        value.Data.resize((text.size() + 1) * sizeof(wchar_t));
        std::memcpy(value.Data.data(), text.c_str(), value.Data.size());
        return true;
    }
    if (rest.substr(0, 6) == L"dword:") {
        rest.remove_prefix(6);
        DWORD number = 0;
        // A bad digit adds -1 here, but the number is dropped by the test below, which wants
        // exactly 8 hex digits: "0000001f" gives 31.
        for (const wchar_t c : rest) number = number * 16 + static_cast<DWORD>(HexDigit(c));
        if (rest.size() != 8 ||
            rest.find_first_not_of(L"0123456789abcdefABCDEF") != std::wstring_view::npos)
            return lines.Fail(TMessageId::miRegMalformedDword, problem);
        // Numbers and binary data are parsed although Parse then refuses their type, so the
        // message is about the type and not about malformed text.
        value.Type = REG_DWORD;
        value.Data.resize(sizeof number);
        std::memcpy(value.Data.data(), &number, sizeof number);
        return true;
    }
    if (rest.substr(0, 4) == L"hex:") {
        value.Type = REG_BINARY;
        return ReadHex(rest.substr(4), lines, value.Data, problem);
    }
    // The bounds on `close` allow 1 to 8 digits, which fit a DWORD: in "hex(2):" it is 5, the
    // digits are "2" and the type is REG_EXPAND_SZ.
    const size_t close = rest.find(L"):");
    if (rest.substr(0, 4) == L"hex(" && close != std::wstring_view::npos && close > 4 &&
        close <= 12) {
        DWORD type = 0;
        for (const wchar_t c : rest.substr(4, close - 4)) {
            if (HexDigit(c) < 0) return lines.Fail(TMessageId::miRegUnknownData, problem);
            type = type * 16 + static_cast<DWORD>(HexDigit(c));
        }
        value.Type = type;
        return ReadHex(rest.substr(close + 2), lines, value.Data, problem);
    }
    return lines.Fail(TMessageId::miRegUnknownData, problem);
}

bool ReadValueLine(std::wstring_view line, TLines& lines, removal::TBackupValue& value,
                   base::TMessage& problem) {
    // The default value has an empty name. Parse has already made sure that the line is not empty
    // and starts with "@" or a quote.
    if (line.front() == L'@') {
        value.Name.clear();
        line.remove_prefix(1);
    } else if (!ReadQuoted(line, value.Name, lines, problem)) {
        return false;
    }
    if (line.empty() || line.front() != L'=') return lines.Fail(TMessageId::miRegNoEquals, problem);
    return ReadData(line.substr(1), lines, value.Value, problem);
}

// After the header and a blank line come blocks: a key line, its values, then a blank line.
// Returns at the first error, with the keys read so far still in `keys`.
bool Parse(std::wstring_view text, std::vector<removal::TBackupKey>& keys, base::TMessage& problem,
           const TReadPump& pump) {
    TLines lines(text);
    std::wstring_view line;
    if (!lines.Next(line, problem)) {
        // Without any text Next would report an unfinished line; an empty file gets its own
        // message.
        if (text.empty()) problem = base::TMessage(TMessageId::miRegEmpty, {L"1"});
        return false;
    }
    if (line != kHeader)
        return lines.Fail(TMessageId::miRegOtherHeader, problem, {std::wstring(kHeader)});
    if (lines.AtEnd()) return lines.Fail(TMessageId::miRegEndsAfterHeader, problem);
    if (!lines.Next(line, problem)) return false;
    if (!line.empty()) return lines.Fail(TMessageId::miRegNoBlankAfterHeader, problem);
    // True from a key line to the next blank line. A second key line without a blank line between
    // is therefore refused as a value.
    bool inKey = false;
    while (!lines.AtEnd()) {
        // Checked between values, not inside a hex list; an empty pump must not be called.
        if (pump && lines.Number() % kPumpLines == 0) pump();
        if (!lines.Next(line, problem)) return false;
        if (line.empty()) {
            inKey = false;
            continue;
        }
        if (!inKey) {
            if (line.front() != L'[' || line.back() != L']' || line.size() < 2)
                return lines.Fail(TMessageId::miRegOutsideKey, problem);
            const std::wstring_view name = line.substr(1, line.size() - 2);
            // The split serves the two checks below; the key keeps its full name as written, and
            // Compare in the restore command splits it again.
            const scan::TRegistryKey where = scan::SplitFullKeyName(name);
            if (!where.Root) return lines.Fail(TMessageId::miRegOtherRoot, problem);
            if (!scan::IsInScannedArea(where))
                return lines.Fail(TMessageId::miRegOutsideSoftware, problem);
            keys.push_back(removal::TBackupKey{std::wstring(name), {}});
            inKey = true;
            continue;
        }
        if (line.front() != L'@' && line.front() != L'"')
            return lines.Fail(TMessageId::miRegNoValue, problem);
        const size_t first = lines.Number();  // a hex list may go on over more lines
        removal::TBackupValue value;
        if (!ReadValueLine(line, lines, value, problem)) return false;
        if (!IsBackupType(value.Value.Type))
            return TLines::FailAt(first, TMessageId::miRegNotString, problem);
        keys.back().Values.push_back(std::move(value));
    }
    // The blank line that closes the last key is required, which reveals a file cut off exactly at
    // a line end.
    if (inKey) return lines.Fail(TMessageId::miRegEndsInKey, problem);
    return true;
}

}  // namespace

bool ParseRegFile(std::wstring_view text, std::vector<removal::TBackupKey>& keys,
                  base::TMessage& problem, const TReadPump& pump) {
    keys.clear();
    if (Parse(text, keys, problem, pump)) return true;
    keys.clear();
    return false;
}

bool ReadRegFile(const std::wstring& path, std::vector<removal::TBackupKey>& keys,
                 base::TMessage& problem, const TReadPump& pump) {
    keys.clear();
    // Sharing for reading alone keeps others from opening the file for writing between the size
    // query and the read.
    const base::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size)) {
        problem = base::SystemMessage(::GetLastError());
        return false;
    }
    if (size.QuadPart > kMaxFileBytes) {
        problem = base::TMessage(TMessageId::miRegTooLarge);
        return false;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips the read and fails at the byte-order mark below.
    if (!bytes.empty() &&
        (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        problem = base::SystemMessage(::GetLastError());
        return false;
    }
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
        problem = base::TMessage(TMessageId::miRegNoByteOrderMark, {L"1"});
        return false;
    }
    // Rounds down for an odd size: 7 bytes leave 5 after the mark, so 2 characters. The odd byte
    // is reported below, once the text can be searched for its last line.
    std::wstring text((bytes.size() - 2) / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
    if (bytes.size() % 2 != 0) {
        const size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), L'\n'));
        problem = base::TMessage(TMessageId::miRegEndsInCharacter, {std::to_wstring(lines)});
        return false;
    }
    return ParseRegFile(text, keys, problem, pump);
}

// Parse uses this to refuse a file's value, and Compare to leave a registry value of another type
// alone.
bool IsBackupType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

size_t ValueCount(const std::vector<removal::TBackupKey>& keys) {
    size_t count = 0;
    for (const removal::TBackupKey& key : keys) count += key.Values.size();
    return count;
}

}  // namespace restore
