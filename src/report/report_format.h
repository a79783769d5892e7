// How the report tool writes a finding: one UTF-8 line, either four
// tab-separated fields (tab, CR, LF and backslash escaped) or one JSON object
// with the members key, modified, name, data, missing (the tested path's
// missing part: the folder, or the whole file path), kind (scan/finding_kind.h's
// token) and protected (whether Remove leaves the row: true or false).
#pragma once

#include <string>
#include <string_view>

#include "scan/finding.h"
#include "scan/last_modified.h"

namespace report {

enum class TReportFormat { rfTabs, rfJson };

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

// The texts of a line: the four fields, and in JSON the missing part of
// the tested path, the row's kind and whether it is protected too.
struct TReportFields {
    std::wstring Key, Modified, Name, Data, Missing;
    std::wstring_view Kind = L"settings";
    bool Protected = false;
};

std::string FormatFields(const TReportFields& fields, TReportFormat format);

// The key as its caption, the last modification with the given separators,
// the name and the data; the kind worked out from the key.
std::string FormatFinding(const scan::TFinding& finding, TReportFormat format,
                          const scan::TDateSeparators& separators);

}  // namespace report
