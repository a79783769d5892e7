/*
 * Turns one finding into one line of UTF-8. FormatFinding works out the kind, caption and date,
 * and FormatFields lays the texts out as tab fields or as a JSON object. Both layouts take UTF-16
 * apart by surrogate pairs and differ in what becomes of a lone surrogate: the tab layout replaces
 * it, while JSON keeps it as an escape. Control characters inside a field are escaped either way,
 * so the newline at the end is the line's only one.
 */
#include "report/report_format.h"

#include <nlohmann/json.hpp>

#include "scan/finding_kind.h"

namespace report {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The lead byte tells the length and each later byte carries six bits. U+00E9 takes two: 0xC0 | 3
// and 0x80 | 0x29, giving C3 A9.
void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Walks the text by code points; a lone surrogate is passed to onLone.
template <typename OnCodePoint, typename OnLone>
void ForEachCodePoint(std::wstring_view text, OnCodePoint onCodePoint, OnLone onLone) {
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            // Each half gives ten bits above 0x10000. For D83D DE00 that is 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600. The low half is then skipped, or it would be taken for a lone
            // one.
            onCodePoint(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                        (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            onLone(c);
        } else {
            onCodePoint(static_cast<char32_t>(c));
        }
    }
}

void AppendTabField(std::string& out, std::wstring_view text) {
    ForEachCodePoint(
        text,
        [&](char32_t cp) {
            switch (cp) {
            case U'\t': out += "\\t"; break;
            case U'\r': out += "\\r"; break;
            case U'\n': out += "\\n"; break;
            // The backslash must be escaped too, or a name holding the two characters \t would
            // read the same as one holding a tab. C:\temp goes out as C:\\temp.
            case U'\\': out += "\\\\"; break;
            default: AppendCodePoint(out, cp);
            }
        },
        [&](wchar_t) { AppendCodePoint(out, kReplacement); });
}

// A JSON string: the library writes the text's escapes and its UTF-8. A lone
// surrogate, which UTF-8 cannot carry, is written as its \u escape, so the
// text stays exact; the library writes every run of text between.
void AppendJsonString(std::string& out, std::wstring_view text) {
    out += '"';
    const auto appendRun = [&](std::wstring_view run) {
        if (run.empty()) return;
        // dump() throws on invalid UTF-8, but a run holds whole pairs only, so ToUtf8 replaces
        // nothing in it. The quotes dump() puts around the text are cut off, since the runs share
        // one pair of quotes.
        const std::string quoted = nlohmann::json(ToUtf8(run)).dump();
        out.append(quoted, 1, quoted.size() - 2);
    };
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            ++i;  // a pair: one character of the run
        } else if (IsHigh(text[i]) || IsLow(text[i])) {
            appendRun(text.substr(runStart, i - runStart));
            static const char digits[] = "0123456789abcdef";
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += digits[(text[i] >> shift) & 0xF];
            runStart = i + 1;
        }
    }
    appendRun(text.substr(runStart));
    out += '"';
}

}  // namespace

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    // Room for ASCII text; other characters take more bytes and let the string grow.
    out.reserve(text.size());
    ForEachCodePoint(
        text, [&](char32_t cp) { AppendCodePoint(out, cp); },
        [&](wchar_t) { AppendCodePoint(out, kReplacement); });
    return out;
}

std::string FormatFields(const TReportFields& fields, TReportFormat format) {
    std::string line;
    if (format == TReportFormat::rfTabs) {
        AppendTabField(line, fields.Key);
        line += '\t';
        AppendTabField(line, fields.Modified);
        line += '\t';
        AppendTabField(line, fields.Name);
        line += '\t';
        AppendTabField(line, fields.Data);
    } else {
        line += "{\"key\":";
        AppendJsonString(line, fields.Key);
        line += ",\"modified\":";
        AppendJsonString(line, fields.Modified);
        line += ",\"name\":";
        AppendJsonString(line, fields.Name);
        line += ",\"data\":";
        AppendJsonString(line, fields.Data);
        line += ",\"missing\":";
        AppendJsonString(line, fields.Missing);
        line += ",\"kind\":";
        AppendJsonString(line, fields.Kind);
        line += ",\"protected\":";
        line += fields.Protected ? "true" : "false";
        line += '}';
    }
    line += '\n';
    return line;
}

std::string FormatFinding(const scan::TFinding& finding, TReportFormat format,
                          const scan::TDateSeparators& separators) {
    const scan::TFindingKind kind = scan::KindOf(finding.Key);
    // The initializers follow the order in which TReportFields declares its members; Key to
    // Missing are all strings, so a swap among them would still compile.
    return FormatFields(
        {scan::KeyCaptionOf(finding.Key), scan::FormatLastModified(finding.Modified, separators),
         finding.Name, finding.Data, finding.Reason.Missing, scan::KindToken(kind),
         scan::IsProtectedKind(kind)},
        format);
}

}  // namespace report
