/*
 * Checks the reader of backup files against the writer and against damaged input. Keys with
 * awkward names and data go through the writer and back, first as text and then through a file,
 * and must return identical in order, type and bytes. Damaged texts must be refused as a whole:
 * the reader returns false, leaves no keys behind and reports a message whose last argument is the
 * line number. A few cases need real files, because the byte-order mark and a split character
 * exist only in bytes.
 */
#include "restore/reg_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "removal/backup_file.h"
#include "removal/reg_text.h"
#include "removal/removal_support.h"
#include "support/scratch.h"
#include "base/system_message.h"
#include "base/unique_handle.h"

namespace {

using removal::TBackupKey;
using test_support::Narrow;

// Exactly these characters, no terminator added.
std::vector<BYTE> Utf16(const std::wstring& text) {
    return removal_test_support::BytesOf(text, false);
}

// Renders keys for a failure message as name, type and size in bytes. The one value under
// HKEY_USERS below appears as [HKEY_USERS] AtTheRoot:1/4, type 1 being REG_SZ and u with its
// terminator four bytes.
std::string Describe(const std::vector<TBackupKey>& keys) {
    std::ostringstream out;
    for (const TBackupKey& key : keys) {
        out << '[' << Narrow(key.Name) << ']';
        for (const auto& value : key.Values)
            out << ' ' << Narrow(value.Name) << ':' << value.Value.Type << '/'
                << value.Value.Data.size();
    }
    return out.str();
}

// Order counts: the same keys or values in another order are not the same. Sizes are compared
// before elements, so that the indexes into the second list stay in range.
bool Same(const std::vector<TBackupKey>& a, const std::vector<TBackupKey>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].Name != b[k].Name || a[k].Values.size() != b[k].Values.size()) return false;
        for (size_t v = 0; v < a[k].Values.size(); ++v)
            if (a[k].Values[v].Name != b[k].Values[v].Name ||
                a[k].Values[v].Value.Type != b[k].Values[v].Value.Type ||
                a[k].Values[v].Value.Data != b[k].Values[v].Value.Data)
                return false;
    }
    return true;
}

// A backup holds string and expandable-string values of the areas the scan
// walks; the writer formats them as text or as hex(1) and hex(2).
TEST(RegReader, EveryBackupTheWriterMakesReadsBackExactly) {
    // The letter a and its terminator take four bytes; the fifth makes the length odd, so the data
    // cannot be written as text without losing a byte.
    std::vector<BYTE> odd = Utf16(std::wstring(L"a\0", 2));
    odd.push_back(0x41);
    // Strings with a NUL inside or at the end are built with an explicit length, since a plain
    // literal would stop at the first NUL. What decides between text and hex is the data: a string
    // with one terminator at its end can be text, while a missing or inner NUL would be lost in
    // quotes.
    const std::vector<TBackupKey> keys = {
        {L"HKEY_CURRENT_USER\\Software\\A",
         {
             {L"Path", {REG_SZ, Utf16(std::wstring(L"C:\\x.exe\0", 9))}},
             // "=", quotes and backslashes in the name, quotes in the text
             {L"a=b \"q\" \\ c\\", {REG_SZ, Utf16(std::wstring(L"\"x\" = \\\\y\0", 11))}},
             {L"", {REG_SZ, Utf16(std::wstring(L"default\0", 8))}},  // written as @
             {L"Empty text", {REG_SZ, Utf16(std::wstring(L"\0", 1))}},
             {L"No data", {REG_SZ, {}}},                                   // hex(1): alone
             {L"Unterminated", {REG_SZ, Utf16(L"ab")}},                    // hex(1)
             {L"Inner NUL", {REG_SZ, Utf16(std::wstring(L"a\0b\0", 4))}},  // hex(1)
             {L"Odd", {REG_SZ, odd}},
             {L"Lines", {REG_SZ, Utf16(std::wstring(L"a\r\n\tb\0", 6))}},
             {L"Expand", {REG_EXPAND_SZ, Utf16(std::wstring(L"%SystemRoot%\\x\0", 15))}},
             {L"Empty expand", {REG_EXPAND_SZ, Utf16(std::wstring(L"\0", 1))}},
             {L"Wrapped", {REG_SZ, std::vector<BYTE>(1000, 0xAB)}},
             {std::wstring(300, L'N'), {REG_EXPAND_SZ, std::vector<BYTE>(900, 0x41)}},
         }},
        // Characters beyond ASCII, a whole surrogate pair, escapes in a name.
        {L"HKEY_USERS\\.DEFAULT\\Grüße ключ 日本 [x] ] \"q\"",
         {{L"名前 \xD83D\xDE00", {REG_SZ, Utf16(std::wstring(L"データ \xD83D\xDE00\0", 6))}},
          {std::wstring(L"cr\r lf\n nul\0 end", 16), {REG_SZ, Utf16(std::wstring(L"v\0", 2))}}}},
        {L"HKEY_LOCAL_MACHINE\\Software\\B", {{L"Tab\tin name", {REG_EXPAND_SZ, {3}}}}},
        // Software in any case, as the registry finds it, and the key itself.
        {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\C", {{L"Upper", {REG_SZ, Utf16(std::wstring(L"\0", 1))}}}},
        {L"HKEY_LOCAL_MACHINE\\sOfTwArE", {{L"Mixed", {REG_EXPAND_SZ, {}}}}},
        {L"HKEY_CURRENT_USER", {{L"AtTheRoot", {REG_EXPAND_SZ, {}}}}},
        {L"HKEY_USERS", {{L"AtTheRoot", {REG_SZ, Utf16(std::wstring(L"u\0", 2))}}}},
        {L"HKEY_CURRENT_USER\\Software\\Empty key", {}},
    };
    std::vector<TBackupKey> read;
    base::TMessage problem;
    ASSERT_TRUE(restore::ParseRegFile(removal::FormatRegFile(keys), read, problem))
        << test_support::Describe(problem);
    EXPECT_TRUE(Same(read, keys)) << Describe(read);
    // The eight keys hold 13, 2, 1, 1, 1, 1, 1 and 0 values. The key without values still has to
    // come back, which the comparison above checks.
    EXPECT_EQ(restore::ValueCount(read), 20u);

    // The same through a file written as Remove writes its backups.
    test_support::TScratchFolder folder(L"RegReader");
    std::wstring path;
    DWORD error = 0;
    ASSERT_TRUE(removal::TryWriteBackupFile(folder.Path(), SYSTEMTIME{2026, 1, 0, 2, 3, 4, 5, 0},
                                            removal::FormatRegFile(keys), path, error));
    // The list still holds the keys of the first reading, so this also shows that a reading
    // replaces the list and does not add to it.
    ASSERT_TRUE(restore::ReadRegFile(path, read, problem)) << test_support::Describe(problem);
    EXPECT_TRUE(Same(read, keys)) << Describe(read);
    // A backup of no keys is valid and empties the list. The header alone, without its blank line,
    // is refused in the next test.
    ASSERT_TRUE(restore::ParseRegFile(removal::FormatRegFile({}), read, problem));
    EXPECT_TRUE(read.empty());
}

// What is wrong, at `line` of the file, after the arguments before it.
base::TMessage AtLine(base::TMessageId what, int line, std::vector<base::TMessage> before = {}) {
    // The line number goes last, behind arguments such as the unknown escape character, and the
    // order has to match the reader's because messages are compared whole.
    before.emplace_back(std::to_wstring(line));
    return base::TMessage(what, std::move(before));
}

TEST(RegReader, ADamagedFileIsReadNotAtAllAndSaysWhereItIsWrong) {
    using enum base::TMessageId;
    const std::wstring head = L"Windows Registry Editor Version 5.00\r\n\r\n";
    const std::wstring key = L"[HKEY_CURRENT_USER\\Software\\A]\r\n";
    struct TCase {
        const char* Why;
        std::wstring Text;
        base::TMessage Problem;
    };
    // Each text departs from a good file in one place. A problem inside a wrapped value can have
    // two lines: a hex list cut after its backslash is reported at 4, where the value starts, but
    // a continuation without its indent at 5, where the fault is.
    const std::vector<TCase> cases = {
        {"empty", L"", AtLine(miRegEmpty, 1)},
        {"another header", L"REGEDIT4\r\n\r\n" + key + L"\r\n",
         AtLine(miRegOtherHeader, 1, {L"Windows Registry Editor Version 5.00"})},
        {"no blank line after the header",
         L"Windows Registry Editor Version 5.00\r\n" + key + L"\r\n",
         AtLine(miRegNoBlankAfterHeader, 2)},
        {"cut inside a line", head + key + L"\"x\"=\"a", AtLine(miRegEndsInLine, 4)},
        {"cut before the key's blank line", head + key + L"\"x\"=\"a\"\r\n",
         AtLine(miRegEndsInKey, 4)},
        {"cut inside wrapped hex", head + key + L"\"x\"=hex:00,\\\r\n",
         AtLine(miRegEndsInValue, 4)},
        {"a bad escape", head + key + L"\"a\\qb\"=\"x\"\r\n\r\n",
         AtLine(miRegUnknownEscape, 4, {L"q"})},
        {"an unclosed quote", head + key + L"\"x\"=\"a\r\n\r\n", AtLine(miRegUnclosedQuote, 4)},
        {"text after the quote", head + key + L"\"x\"=\"a\"b\r\n\r\n",
         AtLine(miRegTextAfterQuote, 4)},
        {"no =", head + key + L"\"x\"\"a\"\r\n\r\n", AtLine(miRegNoEquals, 4)},
        {"a kind of data it does not write", head + key + L"\"x\"=qword:1\r\n\r\n",
         AtLine(miRegUnknownData, 4)},
        {"a deleted value", head + key + L"\"x\"=-\r\n\r\n", AtLine(miRegUnknownData, 4)},
        {"a type that is no number", head + key + L"\"x\"=hex(zz):00\r\n\r\n",
         AtLine(miRegUnknownData, 4)},
        {"a bad hex byte", head + key + L"\"x\"=hex:0g\r\n\r\n", AtLine(miRegMalformedHex, 4)},
        {"a short dword", head + key + L"\"x\"=dword:123\r\n\r\n", AtLine(miRegMalformedDword, 4)},
        {"a continued line without its spaces", head + key + L"\"x\"=hex:00,\\\r\n01\r\n\r\n",
         AtLine(miRegHexWithoutSpaces, 5)},
        {"a key of another root", head + L"[HKEY_CLASSES_ROOT\\.txt]\r\n\r\n",
         AtLine(miRegOtherRoot, 3)},
        {"a deleted key", head + L"[-HKEY_CURRENT_USER\\A]\r\n\r\n", AtLine(miRegOtherRoot, 3)},
        {"a value outside a key", head + L"\"x\"=\"a\"\r\n\r\n", AtLine(miRegOutsideKey, 3)},
        {"a lone line feed", head + key + L"\"x\"=\"a\nb\"\r\n\r\n", AtLine(miRegLoneLineBreak, 4)},
        {"a hex list that ends in a comma", head + key + L"\"x\"=hex:00,\r\n\r\n",
         AtLine(miRegHexEndsInComma, 4)},
        {"a line that is no value", head + key + L"x=1\r\n\r\n", AtLine(miRegNoValue, 4)},
        {"only the header", L"Windows Registry Editor Version 5.00\r\n",
         AtLine(miRegEndsAfterHeader, 1)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Starts with a key already in the list, to show that a failed reading clears it.
        // Otherwise a caller could go on with keys from an earlier file.
        std::vector<TBackupKey> keys = {{L"stale", {}}};
        base::TMessage problem;
        EXPECT_FALSE(restore::ParseRegFile(c.Text, keys, problem));
        EXPECT_EQ(problem, c.Problem);
        EXPECT_TRUE(keys.empty());
    }

    // The file's own bytes: no byte-order mark, half a character at the end.
    test_support::TScratchFolder folder(L"RegReaderDamaged");
    // A valid file of five lines, the last being the blank line that closes the key. The cases
    // below spoil its bytes, not its text.
    const std::wstring good = head + key + L"\"x\"=\"a\"\r\n\r\n";
    std::vector<BYTE> withMark = {0xFF, 0xFE};
    const std::vector<BYTE> text = Utf16(good);
    withMark.insert(withMark.end(), text.begin(), text.end());
    struct TFileCase {
        const char* Why;
        std::vector<BYTE> Bytes;
        base::TMessage Problem;
    };
    std::vector<BYTE> halfChar = withMark;
    halfChar.pop_back();
    const std::vector<TFileCase> files = {
        {"no byte-order mark", text, AtLine(miRegNoByteOrderMark, 1)},
        {"half a character", halfChar, AtLine(miRegEndsInCharacter, 5)},
    };
    for (const TFileCase& c : files) {
        SCOPED_TRACE(c.Why);
        const std::wstring path = folder.PathOf(L"damaged.reg");
        {
            // The inner block closes the file before it is read. It is opened without sharing, and
            // the reader could not open it while this handle lives. CREATE_ALWAYS lets each case
            // overwrite the one before.
            base::UniqueFile file(
                ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            DWORD written = 0;
            ASSERT_TRUE(::WriteFile(file.get(), c.Bytes.data(), static_cast<DWORD>(c.Bytes.size()),
                                    &written, nullptr));
        }
        std::vector<TBackupKey> keys;
        base::TMessage problem;
        EXPECT_FALSE(restore::ReadRegFile(path, keys, problem));
        EXPECT_EQ(problem, c.Problem);
    }
    // A file that is not there: the system's own text.
    std::vector<TBackupKey> keys;
    base::TMessage problem;
    EXPECT_FALSE(restore::ReadRegFile(folder.PathOf(L"missing.reg"), keys, problem));
    // Nothing was read, so there is no line to name and the message is the system's text alone.
    EXPECT_EQ(problem, base::TMessage(base::SystemMessage(ERROR_FILE_NOT_FOUND)));
    // Needed beside the comparison, which would also succeed if both messages were empty.
    EXPECT_FALSE(problem.Empty());
}

}  // namespace
