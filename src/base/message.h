// What a layer below the window has to tell the user, as data: an outcome
// and its arguments, never a sentence. The window words it from its string
// table in the user's language (ui/MessageTexts.h); the report tool words it
// in English from the same table.
//
// Every argument is a message too: most are a text put in as it is (a path,
// a name, a number in digits, the system's own error text in the user's
// language), some are an outcome worded in their place (why a file cannot
// be read). A counted outcome takes the form of its count, which it also
// puts in as its first argument (%1); its other arguments follow (%2, ...).
//
// The comment on each outcome names its arguments in their order.
//
// Error model: none; data only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace base {

enum class TMessageId {
    miText,       // no outcome: the message's Text, as it is
    miErrorCode,  // an error the system has no text for: the code

    // The window layer's own.
    miInformationCaption,   // the caption of an information box
    miUnknownError,         // an error that is none of the program's
    miCannotRegisterClass,  // the window class's name
    miCannotCreateWindow,   // the window class's name
    miCannotCreateControl,  // the control class's name

    // The scan: its status line, its box and the errors that end it.
    miScanFound,          // the number of rows found, in digits
    miScanNothingFound,   // a scan that found nothing
    miScanAnalyzing,      // the name of the key being read
    miScanCannotOpenKey,  // the key's path, from its leading backslash; its root's name
    miScanReadFailed,     // the value's name
    miScanInvalidType,    // the value's name

    // Why a row is listed: the data, or the value's name, names a path
    // whose folder, or whose file in its folder, is not there.
    miMissingFolder,      // the folder
    miMissingFile,        // the file's name, its folder
    miNameMissingFolder,  // the folder
    miNameMissingFile,    // the file's name, its folder

    // The Remove command and its backup.
    miRemoveNoSelection,         // nothing selected
    miRemoveQuestionOne,         // the question for one selected row, without its number
    miRemoveQuestion,            // counted: the selected rows (more than one)
    miRemoveLeft,                // counted: the values left in the registry
    miRemoveCannotOpenKey,       // the key's path
    miRemoveOnlyProtected,       // counted: the selected rows, every one protected
    miRemoveQuestionProtected,   // miRemoveProtectedStay, then miRemoveQuestion
    miRemoveProtectedStay,       // counted: the protected rows among the selected
    miBackupNotWritten,          // the file's path, the reason
    miBackupNotWrittenNoReason,  // the file's path

    // Restore.
    miRestoreUnreadable,        // the backup's file name, the problem (below)
    miRestoreBackupNotWritten,  // the file's path, the reason
    miRestoreConflicts,         // counted: the values changed since the backup
    miRestoreSummary,           // miRestoreRestored, miRestoreLeft
    miRestoreSummaryFailed,     // miRestoreRestored, miRestoreLeft, miRestoreFailed
    miRestoreRestored,          // counted
    miRestoreLeft,              // counted
    miRestoreFailed,            // counted, then the first reason
    miRestoreOtherType,         // why a value was not written: the registry holds another type

    // What is wrong with a backup file; the last argument is the line.
    miRegEmpty,
    miRegEndsInLine,
    miRegLoneLineBreak,
    miRegUnknownEscape,  // the character after the backslash, the line
    miRegUnclosedQuote,
    miRegMalformedHex,
    miRegHexEndsInComma,
    miRegEndsInValue,
    miRegHexWithoutSpaces,
    miRegTextAfterQuote,
    miRegMalformedDword,
    miRegUnknownData,
    miRegNoEquals,
    miRegOtherHeader,  // the header it must have, the line
    miRegEndsAfterHeader,
    miRegNoBlankAfterHeader,
    miRegOutsideKey,
    miRegOtherRoot,
    miRegOutsideSoftware,  // a key of HKEY_LOCAL_MACHINE that is not below Software
    miRegNotString,        // a value of a type no backup holds
    miRegNoValue,
    miRegEndsInKey,
    miRegNoByteOrderMark,
    miRegEndsInCharacter,
    miRegTooLarge,  // (no line)

    // Why a backup is not in the Recycle Bin (besides the system's text).
    miRecycleStillThere,
    miRecycleShellError,  // the shell's code

    // The ignore list's file.
    miIgnoreDamaged,         // the file's path, the problem (below)
    miIgnoreSurrogate,       // the file's path
    miIgnoreNotKept,         // the file's path, the name it could not take, the reason
    miIgnoreNotWritten,      // the file's path, the reason
    miIgnoreNotWrittenKept,  // the file's path, the reason, where the damaged list is kept

    // What is wrong with an ignore list. A member is named as the file has
    // it ("keys"), an entry by its place ("values[2]").
    miIgnoreTooLarge,
    miIgnoreNotJson,
    miIgnoreNotObject,
    miIgnoreCannotOpen,          // the reason
    miIgnoreCannotRead,          // the reason
    miIgnoreNotJsonAt,           // the line, the column
    miIgnoreUnknownMember,       // the member
    miIgnoreDuplicateMember,     // the member, the line of its second name
    miIgnoreNoMember,            // the member
    miIgnoreWrongVersion,        // the version as the file has it
    miIgnoreNotList,             // the member
    miIgnoreNotText,             // the entry
    miIgnoreKeyOutside,          // the entry, its key
    miIgnoreNotEntry,            // the entry
    miIgnoreEntryUnknownMember,  // the entry, the member
    miIgnoreEntryIncomplete,     // the entry
    miIgnoreEntryKeyOutside,     // the entry, its key

    miLast = miIgnoreEntryKeyOutside,  // for walking them all
};

struct TMessage {
    TMessageId Id = TMessageId::miText;
    std::wstring Text;                // miText's text; empty for an outcome
    std::vector<TMessage> Arguments;  // %1, %2, ... (from %2 on when counted)
    uint64_t Count = 0;               // a counted outcome's count

    TMessage() = default;
    // A text is a message: it reads as itself.
    TMessage(std::wstring text) : Text(std::move(text)) {}
    TMessage(const wchar_t* text) : Text(text) {}
    explicit TMessage(TMessageId id, std::vector<TMessage> arguments = {})
        : Id(id), Arguments(std::move(arguments)) {}
    static TMessage Counted(TMessageId id, uint64_t count, std::vector<TMessage> arguments = {}) {
        TMessage message(id, std::move(arguments));
        message.Count = count;
        return message;
    }

    // No outcome and no text.
    bool Empty() const noexcept { return Id == TMessageId::miText && Text.empty(); }

    friend bool operator==(const TMessage&, const TMessage&) = default;
    // A message is compared with a message: beside a text it would always differ.
    friend bool operator==(const TMessage&, const std::wstring&) = delete;
    friend bool operator==(const TMessage&, const wchar_t*) = delete;
};

}  // namespace base
