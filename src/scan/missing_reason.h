// Why a row is listed: the path the check tested and the part of it that is
// not there. The check fills it in when a text fails; a row the scan did not
// make carries an empty one.
#pragma once

#include <string>

namespace scan {

enum class TMissingPart {
    mpFolder,  // the folder could not be entered
    mpFile,    // the folder is there, the file in it is not
};

enum class TFailedText { ftName, ftData };

struct TMissingReason {
    std::wstring Tested;   // the path tested, as taken out of the text; empty: no reason
    std::wstring Missing;  // the folder (ending in "\") or the whole file path
    TMissingPart Part = TMissingPart::mpFolder;
    TFailedText Text = TFailedText::ftData;
};

// The sentence the list shows for the row: "The folder C:\OldApp\ does not
// exist." or "The file app.exe does not exist in C:\OldApp\." (for a name,
// "The value's name refers to ..."); empty for an empty reason.
std::wstring ReasonText(const TMissingReason& reason);

}  // namespace scan
