/*
 * Turns an outcome reported by the lower layers into a sentence in a given language. MessageTextId
 * maps the outcome's id to a string table entry and says whether a count picks among plural forms;
 * MessageTextIn words arguments that are outcomes themselves by calling itself, then puts the
 * count and the arguments into the pattern. MessageText does the same in the window's language.
 * Arguments keep the order in which the message carries them, so the code that reports an outcome,
 * this table and the texts must agree.
 */
#include "ui/MessageTexts.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "ui/Texts.h"
#include "win32/string_table.h"

namespace ui {

// A row gives the text's id, the number of arguments besides the count, and whether it is counted.
// The switch has no default, so a compiler that warns of unhandled enumerators points out a new id
// without a row.
TMessageTextId MessageTextId(base::TMessageId id) {
    using enum base::TMessageId;
    switch (id) {
    // Free text has no table entry; MessageTextIn returns it before it would look up id 0.
    case miText: return {0, 0, false};
    case miErrorCode: return {IDS_ERROR_CODE, 1, false};
    case miInformationCaption: return {IDS_BOX_INFORMATION, 0, false};
    case miUnknownError: return {IDS_UNKNOWN_ERROR, 0, false};
    case miCannotRegisterClass: return {IDS_CANNOT_REGISTER_CLASS, 1, false};
    case miCannotCreateWindow: return {IDS_CANNOT_CREATE_WINDOW, 1, false};
    case miCannotCreateControl: return {IDS_CANNOT_CREATE_CONTROL, 1, false};

    case miScanFound: return {IDS_STATUS_FOUND, 1, false};
    case miScanNothingFound: return {IDS_SCAN_NOTHING_FOUND, 0, false};
    case miScanAnalyzing: return {IDS_SCAN_ANALYZING, 1, false};
    case miScanCannotOpenKey: return {IDS_SCAN_CANNOT_OPEN_KEY, 2, false};
    case miScanReadFailed: return {IDS_SCAN_READ_FAILED, 1, false};
    case miScanInvalidType: return {IDS_SCAN_INVALID_TYPE, 1, false};
    case miMissingFolder: return {IDS_MISSING_FOLDER, 1, false};
    case miMissingFile: return {IDS_MISSING_FILE, 2, false};
    case miNameMissingFolder: return {IDS_NAME_MISSING_FOLDER, 1, false};
    case miNameMissingFile: return {IDS_NAME_MISSING_FILE, 2, false};

    case miRemoveNoSelection: return {IDS_REMOVE_NO_SELECTION, 0, false};
    case miRemoveQuestionOne: return {IDS_REMOVE_QUESTION_ONE, 0, false};
    // Counted: the id is that of the first plural form, and the message's Count, not an argument,
    // picks the form and fills the first place. miRemoveQuestionOne is an outcome of its own, with
    // neither count nor argument.
    case miRemoveQuestion: return {IDS_REMOVE_QUESTION, 0, true};
    case miRemoveLeft: return {IDS_REMOVE_LEFT, 0, true};
    case miRemoveCannotOpenKey: return {IDS_REMOVE_CANNOT_OPEN_KEY, 1, false};
    case miRemoveOnlyProtected: return {IDS_REMOVE_ONLY_PROTECTED, 0, true};
    case miRemoveQuestionProtected: return {IDS_REMOVE_QUESTION_PROTECTED, 2, false};
    case miRemoveProtectedStay: return {IDS_REMOVE_PROTECTED_STAY, 0, true};
    case miBackupNotWritten: return {IDS_BACKUP_NOT_WRITTEN, 2, false};
    case miBackupNotWrittenNoReason: return {IDS_BACKUP_NOT_WRITTEN_NO_REASON, 1, false};

    case miRestoreUnreadable: return {IDS_RESTORE_UNREADABLE, 2, false};
    case miRestoreBackupNotWritten: return {IDS_RESTORE_BACKUP_NOT_WRITTEN, 2, false};
    case miRestoreConflicts: return {IDS_RESTORE_CONFLICTS, 0, true};
    case miRestoreSummary: return {IDS_RESTORE_SUMMARY, 2, false};
    case miRestoreSummaryFailed: return {IDS_RESTORE_SUMMARY_FAILED, 3, false};
    case miRestoreRestored: return {IDS_RESTORE_RESTORED, 0, true};
    case miRestoreLeft: return {IDS_RESTORE_LEFT, 0, true};
    // The one row with both: the count takes the first place and the argument moves to the second.
    case miRestoreFailed: return {IDS_RESTORE_FAILED, 1, true};
    case miRestoreOtherType: return {IDS_RESTORE_OTHER_TYPE, 0, false};

    case miRegEmpty: return {IDS_REG_EMPTY, 1, false};
    case miRegEndsInLine: return {IDS_REG_ENDS_IN_LINE, 1, false};
    case miRegLoneLineBreak: return {IDS_REG_LONE_LINE_BREAK, 1, false};
    case miRegUnknownEscape: return {IDS_REG_UNKNOWN_ESCAPE, 2, false};
    case miRegUnclosedQuote: return {IDS_REG_UNCLOSED_QUOTE, 1, false};
    case miRegMalformedHex: return {IDS_REG_MALFORMED_HEX, 1, false};
    case miRegHexEndsInComma: return {IDS_REG_HEX_ENDS_IN_COMMA, 1, false};
    case miRegEndsInValue: return {IDS_REG_ENDS_IN_VALUE, 1, false};
    case miRegHexWithoutSpaces: return {IDS_REG_HEX_WITHOUT_SPACES, 1, false};
    case miRegTextAfterQuote: return {IDS_REG_TEXT_AFTER_QUOTE, 1, false};
    case miRegMalformedDword: return {IDS_REG_MALFORMED_DWORD, 1, false};
    case miRegUnknownData: return {IDS_REG_UNKNOWN_DATA, 1, false};
    case miRegNoEquals: return {IDS_REG_NO_EQUALS, 1, false};
    case miRegOtherHeader: return {IDS_REG_OTHER_HEADER, 2, false};
    case miRegEndsAfterHeader: return {IDS_REG_ENDS_AFTER_HEADER, 1, false};
    case miRegNoBlankAfterHeader: return {IDS_REG_NO_BLANK_AFTER_HEADER, 1, false};
    case miRegOutsideKey: return {IDS_REG_OUTSIDE_KEY, 1, false};
    case miRegOtherRoot: return {IDS_REG_OTHER_ROOT, 1, false};
    case miRegOutsideSoftware: return {IDS_REG_OUTSIDE_SOFTWARE, 1, false};
    case miRegNotString: return {IDS_REG_NOT_STRING, 1, false};
    case miRegNoValue: return {IDS_REG_NO_VALUE, 1, false};
    case miRegEndsInKey: return {IDS_REG_ENDS_IN_KEY, 1, false};
    case miRegNoByteOrderMark: return {IDS_REG_NO_BYTE_ORDER_MARK, 1, false};
    case miRegEndsInCharacter: return {IDS_REG_ENDS_IN_CHARACTER, 1, false};
    case miRegTooLarge: return {IDS_REG_TOO_LARGE, 0, false};

    case miRecycleStillThere: return {IDS_RECYCLE_STILL_THERE, 0, false};
    case miRecycleShellError: return {IDS_RECYCLE_SHELL_ERROR, 1, false};

    case miIgnoreDamaged: return {IDS_IGNORE_FILE_DAMAGED, 2, false};
    case miIgnoreSurrogate: return {IDS_IGNORE_FILE_SURROGATE, 1, false};
    case miIgnoreNotKept: return {IDS_IGNORE_FILE_NOT_KEPT, 3, false};
    case miIgnoreNotWritten: return {IDS_IGNORE_FILE_NOT_WRITTEN, 2, false};
    case miIgnoreNotWrittenKept: return {IDS_IGNORE_FILE_NOT_WRITTEN_KEPT, 3, false};
    case miIgnoreCannotOpen: return {IDS_IGNORE_FILE_CANNOT_OPEN, 1, false};
    case miIgnoreCannotRead: return {IDS_IGNORE_FILE_CANNOT_READ, 1, false};
    case miIgnoreTooLarge: return {IDS_IGNORE_FILE_TOO_LARGE, 0, false};
    case miIgnoreNotJsonAt: return {IDS_IGNORE_FILE_NOT_JSON_AT, 2, false};
    case miIgnoreNotJson: return {IDS_IGNORE_FILE_NOT_JSON, 0, false};
    case miIgnoreNotObject: return {IDS_IGNORE_FILE_NOT_OBJECT, 0, false};
    case miIgnoreUnknownMember: return {IDS_IGNORE_FILE_UNKNOWN_MEMBER, 1, false};
    case miIgnoreDuplicateMember: return {IDS_IGNORE_FILE_DUPLICATE_MEMBER, 2, false};
    case miIgnoreNoMember: return {IDS_IGNORE_FILE_NO_MEMBER, 1, false};
    case miIgnoreWrongVersion: return {IDS_IGNORE_FILE_WRONG_VERSION, 1, false};
    case miIgnoreNotList: return {IDS_IGNORE_FILE_NOT_LIST, 1, false};
    case miIgnoreNotText: return {IDS_IGNORE_FILE_NOT_TEXT, 1, false};
    case miIgnoreKeyOutside: return {IDS_IGNORE_FILE_KEY_OUTSIDE, 2, false};
    case miIgnoreNotEntry: return {IDS_IGNORE_FILE_NOT_ENTRY, 1, false};
    case miIgnoreEntryUnknownMember: return {IDS_IGNORE_FILE_ENTRY_UNKNOWN_MEMBER, 2, false};
    case miIgnoreEntryIncomplete: return {IDS_IGNORE_FILE_ENTRY_INCOMPLETE, 1, false};
    case miIgnoreEntryKeyOutside: return {IDS_IGNORE_FILE_ENTRY_KEY_OUTSIDE, 2, false};
    }
    // Reached only by a value that none of the cases names.
    return {0, 0, false};  // no outcome of this program
}

std::wstring MessageText(const base::TMessage& message) {
    return MessageTextIn(TextLanguage(), message);
}

// Works from the inside out. Say miRestoreFailed has Count 3 and one argument, a miErrorCode whose
// own argument is the text 5: the inner call words the error code with 5, then the outer call
// picks the form for 3 and fills the first place with 3 and the second with that wording. The
// language is passed down to the inner calls.
std::wstring MessageTextIn(LANGID language, const base::TMessage& message) {
    // Free text is the end of the recursion and is returned unchanged whatever the language.
    if (message.Id == base::TMessageId::miText) return message.Text;
    const TMessageTextId where = MessageTextId(message.Id);
    // A text goes in as it is, without a copy (the scan's status line names
    // a key this way for every key it reads); an outcome is worded first.
    const std::wstring count = where.Counted ? std::to_wstring(message.Count) : std::wstring();
    // Growing the vector would move its strings, and a short string usually keeps its characters
    // inside the object, so views taken earlier would dangle.
    std::vector<std::wstring> worded;  // reserved whole: the views below point into it
    // The predicate must match the test in the loop below: one outcome more than reserved could
    // reallocate.
    worded.reserve(static_cast<size_t>(std::count_if(
        message.Arguments.begin(), message.Arguments.end(),
        [](const base::TMessage& argument) { return argument.Id != base::TMessageId::miText; })));
    // Has room for the count too; here reserve only saves reallocations, as views can be moved
    // freely.
    std::vector<std::wstring_view> arguments;
    arguments.reserve(message.Arguments.size() + 1);
    // The count goes in first, so in a counted text the message's own arguments start at the
    // second place.
    if (where.Counted) arguments.emplace_back(count);
    for (const base::TMessage& argument : message.Arguments)
        arguments.emplace_back(
            argument.Id == base::TMessageId::miText
                ? std::wstring_view(argument.Text)
                : std::wstring_view(worded.emplace_back(MessageTextIn(language, argument))));
    // The views point into message, count and worded, which all live until the formatted string is
    // returned.
    return win32::FormatNumbered(where.Counted ? CountedPattern(language, where.Id, message.Count)
                                               : Pattern(language, where.Id),
                                 arguments);
}

}  // namespace ui
