// The outcomes the layers below the window report, as the window words
// them: every outcome has a text with a place for each of its arguments in
// every language the table holds, and the English reads as it always has.
#include "ui/MessageTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/system_message.h"
#include "ignore/ignore_file.h"
#include "removal/remove_command.h"
#include "restore/restore_command.h"
#include "scan/missing_reason.h"
#include "support/scratch.h"
#include "ui/Texts.h"
#include "win32/string_table.h"

namespace {

using base::TMessage;
using base::TMessageId;
using test_support::Narrow;

// Walks the numbers between miText and miLast, with miText left out and miLast taken in. The cast
// is sound only while the enumerators in that range follow each other without a gap, and an
// outcome numbered after miLast would escape both tests that loop over this list. One added inside
// the range is picked up by itself.
std::vector<TMessageId> Outcomes() {
    std::vector<TMessageId> all;
    for (int id = static_cast<int>(TMessageId::miText) + 1;
         id <= static_cast<int>(TMessageId::miLast); ++id)
        all.push_back(static_cast<TMessageId>(id));
    return all;
}

// The languages the table holds any outcome's text in.
std::set<LANGID> Languages() {
    // A set, because many outcomes report the same languages and the caller wants each language
    // once.
    std::set<LANGID> languages;
    // The union over the outcomes, not the languages of a single one: a language that holds a text
    // for just one outcome still enters the set, and the test below then asks it for the others
    // too. The texts are looked up in the running test program itself, so that program must carry
    // the string table as a resource.
    for (const TMessageId id : Outcomes())
        for (const LANGID language :
             win32::StringTableLanguages(::GetModuleHandleW(nullptr), ui::MessageTextId(id).Id))
            languages.insert(language);
    return languages;
}

// The first `count` arguments as a test puts them in: marks no text holds.
std::vector<TMessage> Marks(int count) {
    // Numbered from 1 like the places in a text: Marks(2) gives "<1>" and "<2>", and Marks(0) an
    // empty list for an outcome without arguments. The closing bracket keeps "<1>" from being
    // found inside "<10>".
    std::vector<TMessage> marks;
    for (int i = 1; i <= count; ++i) marks.emplace_back(L"<" + std::to_wstring(i) + L">");
    return marks;
}

// Fills each text with recognizable marks and searches the result for them, so it needs no
// knowledge of the wording in any language. MessageTextId tells how many arguments an outcome
// takes and whether it is counted; the wording itself comes from MessageTextIn, the same call the
// English cases use.
TEST(MessageTexts, EveryOutcomeHasAPlaceForEachArgumentInEveryLanguage) {
    // With no languages the loops below would run zero times and the test would pass without
    // having checked anything.
    ASSERT_FALSE(Languages().empty());
    for (const LANGID language : Languages()) {
        SCOPED_TRACE("language " + std::to_string(language));
        for (const TMessageId id : Outcomes()) {
            // The number is the enumerator's value, as the outcome's name is not available at run
            // time; together with the language above it tells which text a failure belongs to.
            SCOPED_TRACE("outcome " + std::to_string(static_cast<int>(id)));
            const ui::TMessageTextId where = ui::MessageTextId(id);
            // An Id of 0 stands for an outcome without a text. ASSERT leaves the test here, as the
            // checks below would have nothing to look at; the EXPECTs further down let the loops
            // go on and gather several failures in one run.
            ASSERT_NE(where.Id, 0u) << "no text";
            // A count of each form the plural rules have (21 is one in Russian).
            const std::vector<uint64_t> counts =
                where.Counted ? std::vector<uint64_t>{0, 1, 2, 5, 21} : std::vector<uint64_t>{0};
            // An outcome that is not counted goes round once, with a 0 that is not looked for
            // afterwards.
            for (const uint64_t count : counts) {
                // The number of marks comes from where.Arguments, so a text with more places than
                // that is caught by the search for leftover places, and one with fewer by the
                // search for the marks.
                const TMessage message = TMessage::Counted(id, count, Marks(where.Arguments));
                const std::wstring text = ui::MessageTextIn(language, message);
                EXPECT_FALSE(text.empty());
                // A mark may stand anywhere in the text: a translation is free to put the
                // arguments in another order than the English does, but not to drop one.
                for (const TMessage& mark : message.Arguments) {
                    EXPECT_NE(text.find(mark.Text), std::wstring::npos)
                        << Narrow(text) << " has no " << Narrow(mark.Text);
                }
                // The count is no member of Arguments, so the loop above does not cover it. It is
                // looked for as to_wstring writes it, in plain digits: 21 has to appear as "21".
                if (where.Counted) {
                    EXPECT_NE(text.find(std::to_wstring(count)), std::wstring::npos)
                        << Narrow(text) << " has no count " << count;
                }
                // Visits each percent sign in turn, going on one character past the last hit. A
                // percent sign by itself is allowed; it counts as an unfilled place only with a
                // digit from 1 to 9 behind it.
                for (size_t at = text.find(L'%'); at != std::wstring::npos;
                     at = text.find(L'%', at + 1)) {
                    // The length is compared first, so a percent sign that ends the text is
                    // accepted and nothing past the end is read as a digit.
                    EXPECT_FALSE(at + 1 < text.size() && text[at + 1] >= L'1' &&
                                 text[at + 1] <= L'9')
                        << Narrow(text) << " has a place no argument fills";
                }
            }
        }
    }
}

// Three messages sit inside each other here: the system reason in the cannot-read outcome, and
// that in the notice about the list. The wording has to go down through all of them in the
// language asked for.
TEST(MessageTexts, AnArgumentThatIsAnOutcomeIsWordedInTheSameLanguage) {
    // 0xE0000001 is 3758096385 in decimal, the number expected below. For this code the reason
    // reads "error" and the number, so the expected sentence does not depend on the language of
    // Windows' own messages.
    const TMessage problem(TMessageId::miIgnoreCannotRead, {base::SystemReason(0xE0000001)});
    EXPECT_EQ(Narrow(ui::MessageTextIn(ui::kEnglish,
                                       ignore::DamagedListMessage(L"C:\\x\\ignore.json", problem))),
              "The ignore list C:\\x\\ignore.json cannot be read: it cannot be read (error "
              "3758096385). This scan ignores nothing; the file is left as it is.");
    // A message made from a bare text is passed through unchanged. Its "%1" is not taken for a
    // place to fill, so a path or registry name that happens to hold one is shown as it is.
    EXPECT_EQ(ui::MessageText(TMessage(L"as it is, %1 and all")), L"as it is, %1 and all");
}

// The English of every outcome, as the user has always read it.
TEST(MessageTexts, TheEnglishReadsAsBefore) {
    using enum base::TMessageId;
    // Builds the reason the way a scan reports it, from what is missing, its kind and where the
    // text was found. The result of ReasonMessage is dereferenced unchecked, so use this only for
    // reasons that have a message. For a file the wording splits the path: C:\WINDOWS\app.exe
    // becomes "app.exe" and "C:\WINDOWS\".
    const auto reason = [](const wchar_t* missing, scan::TMissingPart part, scan::TFailedText in) {
        return *scan::ReasonMessage(scan::TMissingReason{missing, missing, part, in});
    };
    constexpr auto kFolder = scan::TMissingPart::mpFolder;
    constexpr auto kFile = scan::TMissingPart::mpFile;
    constexpr auto kData = scan::TFailedText::ftData;
    constexpr auto kName = scan::TFailedText::ftName;
    // Asked of Windows at run time, since its wording depends on the system's language; the
    // expected texts are put together around it. ERROR_ACCESS_DENIED is 5, so the cases with
    // SystemReason(5) expect this same text.
    const std::wstring denied = base::SystemMessage(ERROR_ACCESS_DENIED);
    const std::string deniedText = Narrow(denied);
    // The line number goes in last, after the outcome's own arguments: miRegEmpty gets "4" as its
    // first argument, while miRegUnknownEscape gets "q" first and "4" second.
    const auto line = [](TMessageId id, std::vector<TMessage> arguments = {}) {
        arguments.emplace_back(L"4");
        return TMessage(id, std::move(arguments));
    };
    const std::string roots = "HKEY_CURRENT_USER, HKEY_USERS or HKEY_LOCAL_MACHINE";
    // Message may hold further messages as arguments; English is the whole sentence once they are
    // all worded.
    struct TCase {
        TMessage Message;
        std::string English;
    };
    // Each outcome needs a row here, or a place inside the message of one. Where production code
    // such as RestoreSummary builds the message, its choice of outcome is pinned too: one failed
    // value gives "1 could not be written:" and the reason, three give "3 could not be written;
    // the first:", and with none the empty reason does not show.
    const std::vector<TCase> cases = {
        {base::SystemReason(0xE0000001), "error 3758096385"},
        {base::SystemReason(ERROR_ACCESS_DENIED), deniedText},
        {TMessage(miInformationCaption), "Information"},
        {TMessage(miUnknownError), "Unknown error."},
        {TMessage(miCannotRegisterClass, {L"OrvaneForm"}),
         "Can not register the window class OrvaneForm"},
        {TMessage(miCannotCreateWindow, {L"OrvaneForm"}), "Can not create the window OrvaneForm"},
        {TMessage(miCannotCreateControl, {L"SysListView32"}),
         "Can not create the control SysListView32"},

        {test_support::Found(12), "Number of invalid references: 12"},
        {TMessage(miScanNothingFound), "No invalid references detected."},
        {test_support::Analyzing(L"Software"), "Analyzing: Software"},
        {TMessage(miScanCannotOpenKey, {L"\\Software\\Gone", L"HKEY_USERS"}),
         "Can not open key \\Software\\Gone in HKEY_USERS"},
        {TMessage(miScanReadFailed, {L"Path"}), "Failed to get data for 'Path'"},
        {TMessage(miScanInvalidType, {L"Turned"}), "Invalid data type for 'Turned'"},
        {reason(L"C:\\OldApp\\", kFolder, kData), "The folder C:\\OldApp\\ does not exist."},
        {reason(L"C:\\OldApp\\", kFolder, kName),
         "The value's name refers to the folder C:\\OldApp\\, which does not exist."},
        {reason(L"C:\\WINDOWS\\app.exe", kFile, kData),
         "The file app.exe does not exist in C:\\WINDOWS\\."},
        {reason(L"C:\\WINDOWS\\app.exe", kFile, kName),
         "The value's name refers to the file app.exe in C:\\WINDOWS\\, which does not exist."},

        {TMessage(miRemoveNoSelection), "Please select items first"},
        {TMessage(miRemoveQuestionOne),
         "Are you sure you want to remove selected entry from the Registry?"},
        {TMessage::Counted(miRemoveQuestion, 2),
         "Are you sure you want to remove 2 selected entries from the Registry?"},
        {removal::LeftNotice(1),
         "1 of the selected entries was left in the Registry: it changed since the scan, or its "
         "backup could not hold it."},
        {removal::LeftNotice(2),
         "2 of the selected entries were left in the Registry: they changed since the scan, or "
         "their backup could not hold them."},
        {TMessage::Counted(miRemoveOnlyProtected, 1),
         "1 selected entry is a record of Windows Installer or a policy, which Orvane never "
         "removes. To clean up after a program, uninstall or repair it in Apps & features; for a "
         "policy, ask your administrator."},
        {TMessage::Counted(miRemoveOnlyProtected, 3),
         "3 selected entries are records of Windows Installer or policies, which Orvane never "
         "removes. To clean up after a program, uninstall or repair it in Apps & features; for a "
         "policy, ask your administrator."},
        {TMessage(miRemoveQuestionProtected, {TMessage::Counted(miRemoveProtectedStay, 2),
                                              TMessage::Counted(miRemoveQuestion, 1)}),
         "2 selected entries are records of Windows Installer or policies and stay in the "
         "Registry. Are you sure you want to remove 1 selected entry from the Registry?"},
        {TMessage::Counted(miRemoveProtectedStay, 1),
         "1 selected entry is a record of Windows Installer or a policy and stays in the "
         "Registry."},
        {TMessage(miRemoveCannotOpenKey, {L"\\Software\\Gone"}),
         "Error opening registry key \\Software\\Gone"},
        {TMessage(miBackupNotWritten, {L"C:\\B\\1.reg", denied}),
         "Could not write the backup file C:\\B\\1.reg (" + deniedText + "); nothing was removed"},
        {TMessage(miBackupNotWrittenNoReason, {L"C:\\B\\1.reg"}),
         "Could not write the backup file C:\\B\\1.reg; nothing was removed"},

        {TMessage(miRestoreUnreadable, {L"1.reg", line(miRegEndsInLine)}),
         "The backup 1.reg cannot be read: the file ends inside a line, line 4. Nothing was "
         "restored."},
        {TMessage(miRestoreBackupNotWritten, {L"C:\\B\\1.reg", base::SystemReason(5)}),
         "Could not write the backup file C:\\B\\1.reg (" + deniedText +
             "); nothing was restored."},
        {restore::ConflictQuestion(1),
         "1 of these values was changed after the backup was made. Replace it with the backup's "
         "data?"},
        {restore::ConflictQuestion(2),
         "2 of these values were changed after the backup was made. Replace them with the "
         "backup's data?"},
        {restore::RestoreSummary(1, 1, 0, {}), "1 value was restored, 1 was left as it is."},
        {restore::RestoreSummary(4, 0, 0, {}), "4 values were restored, 0 were left as they are."},
        {restore::RestoreSummary(1, 0, 1, base::SystemReason(5)),
         "1 value was restored, 0 were left as they are. 1 could not be written: " + deniedText +
             "."},
        {restore::RestoreSummary(1, 0, 1, TMessage(miRestoreOtherType)),
         "1 value was restored, 0 were left as they are. 1 could not be written: the registry "
         "now holds a value of another type by that name."},
        {restore::RestoreSummary(0, 2, 3, base::SystemReason(5)),
         "0 values were restored, 2 were left as they are. 3 could not be written; the first: " +
             deniedText + "."},

        {line(miRegEmpty), "the file is empty, line 4"},
        {line(miRegEndsInLine), "the file ends inside a line, line 4"},
        {line(miRegLoneLineBreak), "a line break without its pair, line 4"},
        {line(miRegUnknownEscape, {L"q"}), "an unknown escape \"\\q\", line 4"},
        {line(miRegUnclosedQuote), "a text without its closing quote, line 4"},
        {line(miRegMalformedHex), "a malformed hex byte, line 4"},
        {line(miRegHexEndsInComma), "a hex list ending in \",\", line 4"},
        {line(miRegEndsInValue), "the file ends inside a value, line 4"},
        {line(miRegHexWithoutSpaces),
         "a continued hex line that does not begin with spaces, line 4"},
        {line(miRegTextAfterQuote), "text after the closing quote, line 4"},
        {line(miRegMalformedDword), "a malformed dword, line 4"},
        {line(miRegUnknownData), "a kind of data it does not hold, line 4"},
        {line(miRegNoEquals), "no \"=\" after the value's name, line 4"},
        {line(miRegOtherHeader, {L"Windows Registry Editor Version 5.00"}),
         "a header other than \"Windows Registry Editor Version 5.00\", line 4"},
        {line(miRegEndsAfterHeader), "the file ends after its header, line 4"},
        {line(miRegNoBlankAfterHeader), "no blank line after the header, line 4"},
        {line(miRegOutsideKey), "a line outside any key, line 4"},
        {line(miRegOtherRoot),
         "a key outside HKEY_CURRENT_USER, HKEY_USERS and HKEY_LOCAL_MACHINE, line 4"},
        {line(miRegOutsideSoftware),
         "a key of HKEY_LOCAL_MACHINE outside HKEY_LOCAL_MACHINE\\Software, line 4"},
        {line(miRegNotString), "a value that is not a string (REG_SZ or REG_EXPAND_SZ), line 4"},
        {line(miRegNoValue), "a line that is no value, line 4"},
        {line(miRegEndsInKey), "the file ends before the blank line that closes its key, line 4"},
        {line(miRegNoByteOrderMark), "not UTF-16 text with a byte-order mark, line 4"},
        {line(miRegEndsInCharacter), "the file ends inside a character, line 4"},
        {TMessage(miRegTooLarge), "the file is larger than any backup"},
        {TMessage(miRecycleStillThere), "the file is still there"},
        {TMessage(miRecycleShellError, {L"124"}), "the shell's error 124"},

        {ignore::DamagedListMessage(L"C:\\x\\ignore.json", TMessage(miIgnoreWrongVersion, {L"2"})),
         "The ignore list C:\\x\\ignore.json cannot be read: its \"version\" is 2, not 1. This "
         "scan ignores nothing; the file is left as it is."},
        {TMessage(miIgnoreSurrogate, {L"C:\\x\\ignore.json"}),
         "The ignore list C:\\x\\ignore.json could not be written (an entry holds a lone "
         "surrogate); it is as it was."},
        {TMessage(miIgnoreNotKept,
                  {L"C:\\x\\ignore.json", L"C:\\x\\ignore.json.damaged", base::SystemReason(5)}),
         "The damaged ignore list C:\\x\\ignore.json could not be kept as "
         "C:\\x\\ignore.json.damaged (" +
             deniedText + "); the list was not written."},
        {TMessage(miIgnoreNotWritten, {L"C:\\x\\ignore.json", base::SystemReason(5)}),
         "The ignore list C:\\x\\ignore.json could not be written (" + deniedText +
             "); it is as it was."},
        {TMessage(miIgnoreNotWrittenKept,
                  {L"C:\\x\\ignore.json", base::SystemReason(5), L"C:\\x\\ignore.json.damaged"}),
         "The ignore list C:\\x\\ignore.json could not be written (" + deniedText +
             "); the damaged list is kept as C:\\x\\ignore.json.damaged."},
        {TMessage(miIgnoreCannotOpen, {base::SystemReason(5)}),
         "it cannot be opened (" + deniedText + ")"},
        {TMessage(miIgnoreCannotRead, {base::SystemReason(5)}),
         "it cannot be read (" + deniedText + ")"},
        {TMessage(miIgnoreTooLarge), "it is larger than 16 MB"},
        {TMessage(miIgnoreNotJsonAt, {L"2", L"11"}), "it is not JSON (line 2, column 11)"},
        {TMessage(miIgnoreNotJson), "it is not JSON"},
        {TMessage(miIgnoreNotObject), "it is not a JSON object"},
        {TMessage(miIgnoreUnknownMember, {L"key"}), "it holds an unknown member \"key\""},
        {TMessage(miIgnoreDuplicateMember, {L"keys", L"4"}),
         "it holds the member \"keys\" twice (line 4)"},
        {TMessage(miIgnoreNoMember, {L"version"}), "it has no \"version\""},
        {TMessage(miIgnoreWrongVersion, {L"\"1\""}), "its \"version\" is \"1\", not 1"},
        {TMessage(miIgnoreNotList, {L"keys"}), "its \"keys\" is not a list"},
        {TMessage(miIgnoreNotText, {L"keys[0]"}), "keys[0] is not a text"},
        {TMessage(miIgnoreKeyOutside, {L"keys[1]", L"HKEY_CLASSES_ROOT\\x"}),
         "keys[1] \"HKEY_CLASSES_ROOT\\x\" is not a key of " + roots},
        {TMessage(miIgnoreNotEntry, {L"values[0]"}), "values[0] is not an object"},
        {TMessage(miIgnoreEntryUnknownMember, {L"values[0]", L"data"}),
         "values[0] holds an unknown member \"data\""},
        {TMessage(miIgnoreEntryIncomplete, {L"values[0]"}),
         "values[0] needs a \"key\" and a \"name\", both texts"},
        {TMessage(miIgnoreEntryKeyOutside, {L"values[0]", L"x"}),
         "values[0] has the key \"x\", which is not a key of " + roots},
    };
    std::set<TMessageId> worded;  // with the outcomes inside them
    // Notes a message and, recursively, its arguments, so the miRemoveQuestionProtected row also
    // covers miRemoveProtectedStay and miRemoveQuestion. A lambda cannot call itself by name,
    // hence the second parameter; the return type is spelled out because it could not be deduced
    // while the body calls itself.
    const auto note = [&worded](const TMessage& message, const auto& self) -> void {
        worded.insert(message.Id);
        for (const TMessage& argument : message.Arguments) self(argument, self);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.English);
        EXPECT_EQ(Narrow(ui::MessageTextIn(ui::kEnglish, c.Message)), c.English);
        // Done whether or not the English matched, so a wrong wording is not reported a second
        // time below as a missing one.
        note(c.Message, note);
    }
    // Fails for an outcome that was added without a row above. Ids that Outcomes does not list may
    // be in the set as well, from plain text arguments, and make no difference.
    for (const TMessageId id : Outcomes())
        EXPECT_TRUE(worded.count(id)) << "no English pinned for " << static_cast<int>(id);
}

}  // namespace
