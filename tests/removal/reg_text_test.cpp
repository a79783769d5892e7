#include "removal/reg_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace {

using removal::FormatRegFile;
using removal::FormatRegValue;
using test_support::Narrow;

std::vector<BYTE> Utf16(
    const std::wstring& text) {  // exactly these characters, no terminator added
    std::vector<BYTE> bytes(text.size() * sizeof(wchar_t));
    if (!bytes.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

std::wstring HexOf(size_t bytes, BYTE value) {  // "xx,xx,...,xx" without wrapping
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring out;
    for (size_t i = 0; i < bytes; ++i) {
        if (i > 0) out += L',';
        out += kDigits[value >> 4];
        out += kDigits[value & 0xF];
    }
    return out;
}

TEST(RegText, ValueLines) {
    struct TCase {
        const char* Why;
        std::wstring Name;
        DWORD Type;
        std::vector<BYTE> Data;
        std::wstring Lines;
    };
    const std::vector<TCase> cases = {
        // A terminated string that a quoted line carries: written as text.
        {"plain string", L"Path", REG_SZ, Utf16(std::wstring(L"C:\\x.exe\0", 9)),
         L"\"Path\"=\"C:\\\\x.exe\""},
        // "\" and the quote are escaped, in the name and in the data.
        {"quotes and backslashes", L"a\"b\\", REG_SZ, Utf16(std::wstring(L"\"q\"\\\0", 5)),
         L"\"a\\\"b\\\\\"=\"\\\"q\\\"\\\\\""},
        // The default value's name is "@".
        {"default value", L"", REG_SZ, Utf16(std::wstring(L"v\0", 2)), L"@=\"v\""},
        {"empty text", L"E", REG_SZ, Utf16(std::wstring(L"\0", 1)), L"\"E\"=\"\""},
        // Characters beyond ASCII are written as they are; a whole pair stays text.
        {"beyond ASCII", L"ü", REG_SZ, Utf16(std::wstring(L"日本\xD83D\xDE00\0", 5)),
         L"\"ü\"=\"日本\xD83D\xDE00\""},
        // A string that text would not give back byte for byte goes as hex(1).
        {"no terminating NUL", L"U", REG_SZ, Utf16(L"ab"), L"\"U\"=hex(1):61,00,62,00"},
        {"a NUL inside", L"N", REG_SZ, Utf16(std::wstring(L"a\0b\0", 4)),
         L"\"N\"=hex(1):61,00,00,00,62,00,00,00"},
        {"an odd byte count",
         L"O",
         REG_SZ,
         {0x61, 0x00, 0x00, 0x00, 0x41},
         L"\"O\"=hex(1):61,00,00,00,41"},
        {"no data at all", L"Z", REG_SZ, {}, L"\"Z\"=hex(1):"},
        {"a line break in the data", L"L", REG_SZ, Utf16(std::wstring(L"a\r\n\0", 4)),
         L"\"L\"=hex(1):61,00,0d,00,0a,00,00,00"},
        {"a tab in the data", L"T", REG_SZ, Utf16(std::wstring(L"a\tb\0", 4)),
         L"\"T\"=hex(1):61,00,09,00,62,00,00,00"},
        {"half a surrogate pair", L"S", REG_SZ, Utf16(std::wstring(L"\xD800\0", 2)),
         L"\"S\"=hex(1):00,d8,00,00"},
        // Expandable strings always go as hex(2), as the Registry Editor writes them.
        {"expandable string", L"X", REG_EXPAND_SZ, Utf16(std::wstring(L"%A%\0", 4)),
         L"\"X\"=hex(2):25,00,41,00,25,00,00,00"},
        {"number", L"D", REG_DWORD, {0xEF, 0xBE, 0xAD, 0xDE}, L"\"D\"=dword:deadbeef"},
        // A number of another size is no dword line.
        {"number of three bytes", L"D3", REG_DWORD, {1, 2, 3}, L"\"D3\"=hex(4):01,02,03"},
        {"binary", L"B", REG_BINARY, {0x00, 0xFF}, L"\"B\"=hex:00,ff"},
        {"multi-string", L"M", REG_MULTI_SZ, Utf16(std::wstring(L"a\0\0", 3)),
         L"\"M\"=hex(7):61,00,00,00,00,00"},
        {"a type beyond the named ones", L"Q", 0x12345, {0x01}, L"\"Q\"=hex(12345):01"},
        // Hex wraps before a line passes 80 characters: ",\" ends it, two spaces begin the next.
        {"hex wrapped at 80", L"W", REG_BINARY, std::vector<BYTE>(30, 0xAB),
         L"\"W\"=hex:" + HexOf(23, 0xAB) + L",\\\r\n  " + HexOf(7, 0xAB)},
        // The last byte may fill a line to exactly 80 characters ...
        {"last byte fills the line", L"WW", REG_BINARY, std::vector<BYTE>(24, 0xAB),
         L"\"WW\"=hex:" + HexOf(24, 0xAB)},
        // ... but a byte with a "," after it leaves room for the "\".
        {"one byte more wraps", L"WW", REG_BINARY, std::vector<BYTE>(25, 0xAB),
         L"\"WW\"=hex:" + HexOf(23, 0xAB) + L",\\\r\n  " + HexOf(2, 0xAB)},
        // Names the backup never holds still keep to one line.
        {"line breaks and a NUL in the name", std::wstring(L"a\r\nb\0c", 6), REG_SZ,
         Utf16(std::wstring(L"v\0", 2)), L"\"a\\r\\nb\\0c\"=\"v\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::wstring lines = FormatRegValue(c.Name, scan::TRawValue{c.Type, c.Data});
        EXPECT_EQ(lines, c.Lines) << Narrow(lines);
        for (size_t start = 0; start <= lines.size();) {
            const size_t end = std::min(lines.find(L"\r\n", start), lines.size());
            EXPECT_LE(end - start, 80u);
            start = end + 2;
        }
    }
}

TEST(RegText, WholeFile) {
    EXPECT_EQ(FormatRegFile({}), L"Windows Registry Editor Version 5.00\r\n\r\n");
    const std::vector<removal::TBackupKey> keys = {
        {L"HKEY_CURRENT_USER\\Software\\A",
         {{L"One", {REG_SZ, Utf16(std::wstring(L"1\0", 2))}}, {L"", {REG_DWORD, {2, 0, 0, 0}}}}},
        {L"HKEY_LOCAL_MACHINE\\Software\\B [x]", {{L"Three", {REG_BINARY, {3}}}}},
    };
    EXPECT_EQ(FormatRegFile(keys),
              L"Windows Registry Editor Version 5.00\r\n\r\n"
              L"[HKEY_CURRENT_USER\\Software\\A]\r\n\"One\"=\"1\"\r\n@=dword:00000002\r\n\r\n"
              L"[HKEY_LOCAL_MACHINE\\Software\\B [x]]\r\n\"Three\"=hex:03\r\n\r\n");
}

TEST(RegText, NamesTheFormatCarries) {
    struct TCase {
        const char* Why;
        std::wstring Name;
        bool Fits;
    } cases[] = {
        {"plain", L"Path", true},
        {"the default value", L"", true},
        {"quotes, backslashes, brackets, a tab", L"a\"\\[]\tb", true},
        {"a NUL inside", std::wstring(L"a\0b", 3), false},
        {"a NUL at the end", std::wstring(L"a\0", 2), false},
        {"a CR", L"a\rb", false},
        {"an LF", L"a\nb", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(removal::FitsRegName(c.Name), c.Fits);
    }
}

}  // namespace
