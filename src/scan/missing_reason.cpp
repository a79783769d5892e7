#include "scan/missing_reason.h"

namespace scan {

std::wstring ReasonText(const TMissingReason& reason) {
    if (reason.Missing.empty()) return {};
    const bool name = reason.Text == TFailedText::ftName;
    if (reason.Part == TMissingPart::mpFolder) {
        if (name)
            return L"The value's name refers to the folder " + reason.Missing +
                   L", which does not exist.";
        return L"The folder " + reason.Missing + L" does not exist.";
    }
    const size_t last = reason.Missing.find_last_of(L'\\');
    const std::wstring folder = reason.Missing.substr(0, last + 1);
    const std::wstring file = reason.Missing.substr(last + 1);
    if (name)
        return L"The value's name refers to the file " + file + L" in " + folder +
               L", which does not exist.";
    return L"The file " + file + L" does not exist in " + folder + L".";
}

}  // namespace scan
