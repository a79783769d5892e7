// The version resource of Orvane.exe as the shell's file properties read it:
// a block of names for each language of the window's texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "support/child_process.h"
#include "support/scratch.h"
#include "ui/TextIds.h"
#include "win32/string_table.h"

namespace {

using test_support::Narrow;
using test_support::WindowsPath;

std::vector<BYTE> VersionInfo(const std::wstring& file) {
    DWORD unused = 0;
    std::vector<BYTE> data(::GetFileVersionInfoSizeW(file.c_str(), &unused));
    if (data.empty() ||
        !::GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(data.size()), data.data()))
        return {};
    return data;
}

// The pairs of language and code page the Translation list names.
std::vector<std::pair<WORD, WORD>> Translations(const std::vector<BYTE>& info) {
    void* at = nullptr;
    UINT size = 0;
    std::vector<std::pair<WORD, WORD>> pairs;
    if (!::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &at, &size)) return pairs;
    const auto* words = static_cast<const WORD*>(at);
    for (UINT i = 0; i + 1 < size / sizeof(WORD); i += 2)
        pairs.emplace_back(words[i], words[i + 1]);
    return pairs;
}

// A name of the block for `language` and `codePage`; empty where it has none.
std::wstring Name(const std::vector<BYTE>& info, WORD language, WORD codePage,
                  const wchar_t* name) {
    wchar_t path[96];
    ::wsprintfW(path, L"\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
    void* at = nullptr;
    UINT size = 0;
    if (!::VerQueryValueW(info.data(), path, &at, &size) || size == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(at), size - 1);
}

TEST(VersionResource, EachLanguageOfTheTextsHasItsBlockAndDescription) {
    const std::wstring exe = WindowsPath(ORVANE_EXE);
    const std::vector<BYTE> info = VersionInfo(exe);
    ASSERT_FALSE(info.empty()) << "error " << ::GetLastError();

    // The languages of the texts Orvane.exe holds, its English (the neutral
    // block) as US English.
    const base::UniqueHmodule module(
        ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    std::set<WORD> texts;
    for (const LANGID language : win32::StringTableLanguages(module.get(), IDS_START))
        texts.insert(language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)
                         ? MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)
                         : language);
    EXPECT_EQ(texts.size(), 7u);

    std::set<WORD> blocks;
    const std::wstring english = Name(info, 0x0409, 1200, L"FileDescription");
    EXPECT_EQ(Narrow(english), "Application that remove invalid references in the registry");
    for (const auto& [language, codePage] : Translations(info)) {
        SCOPED_TRACE("language " + std::to_string(language));
        blocks.insert(language);
        EXPECT_EQ(codePage, 1200);  // UTF-16
        EXPECT_EQ(Narrow(Name(info, language, codePage, L"ProductName")), "Orvane");
        EXPECT_EQ(Narrow(Name(info, language, codePage, L"CompanyName")), "The Orvane developers");
        EXPECT_EQ(Name(info, language, codePage, L"FileVersion"),
                  Name(info, 0x0409, 1200, L"FileVersion"));
        const std::wstring description = Name(info, language, codePage, L"FileDescription");
        EXPECT_FALSE(description.empty());
        if (language != 0x0409) {
            EXPECT_NE(description, english) << "not translated";
        }
    }
    EXPECT_EQ(blocks, texts);
    // Read back as written (the script is UTF-8).
    EXPECT_EQ(Narrow(Name(info, 0x0407, 1200, L"FileDescription")),
              "Anwendung, die ungültige Verweise aus der Registrierung entfernt");
    EXPECT_EQ(Narrow(Name(info, 0x0411, 1200, L"FileDescription")),
              "レジストリから無効な参照を削除するアプリケーション");
}

}  // namespace
