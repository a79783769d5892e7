/*
 * Picks the message for a missing folder or file and fills in its path.
 */
#include "scan/missing_reason.h"

namespace scan {

std::optional<base::TMessage> ReasonMessage(const TMissingReason& reason) {
    using base::TMessageId;
    if (reason.Missing.empty()) return std::nullopt;
    const bool name = reason.Text == TFailedText::ftName;
    if (reason.Part == TMissingPart::mpFolder)
        return base::TMessage(name ? TMessageId::miNameMissingFolder : TMessageId::miMissingFolder,
                              {reason.Missing});
    // Without a backslash, npos + 1 is 0, so the whole text is the file's name and the folder is
    // empty.
    const size_t last = reason.Missing.find_last_of(L'\\');
    return base::TMessage(name ? TMessageId::miNameMissingFile : TMessageId::miMissingFile,
                          {reason.Missing.substr(last + 1), reason.Missing.substr(0, last + 1)});
}

}  // namespace scan
