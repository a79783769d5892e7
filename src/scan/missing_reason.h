// Why a row is listed: the path the check tested and the part of it that is
// not there. The check fills it in when a text fails; a row the scan did not
// make carries an empty one.
//
// Error model: none; data, and the outcome it reads as.
#pragma once

#include <optional>
#include <string>

#include "base/message.h"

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

// What the list tells of the row: miMissingFolder with the folder
// ("C:\OldApp\"), or miMissingFile with the file's name and its folder
// ("app.exe", "C:\OldApp\"); miNameMissingFolder and miNameMissingFile for
// a name. Nothing for an empty reason.
std::optional<base::TMessage> ReasonMessage(const TMissingReason& reason);

}  // namespace scan
