// How the report tool writes a finding: one UTF-8 line, either four
// tab-separated fields (tab, CR, LF and backslash escaped) or one JSON object
// with the members key, modified, name, data and missing (the tested path's
// missing part: the folder, or the whole file path).
#pragma once

#include <string>
#include <string_view>

#include "scan/finding.h"

namespace report {

enum class TReportFormat { rfTabs, rfJson };

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

std::string FormatFinding(const scan::TFinding& finding, TReportFormat format);

}  // namespace report
