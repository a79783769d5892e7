// The other side of tests/run/language_test.sh, run under Wine beside a
// running Orvane.exe: it carries Orvane.exe's string table and reads the
// program's window from outside, by window messages, as any other program
// may.
//   orvane_language_probe list        each language the table holds, one a
//                                     line: its id and the C library locale
//                                     a user of it runs in ("de_DE.UTF-8")
//   orvane_language_probe expect ID   waits for Orvane's main window, reads
//                                     its Start, Stop and Remove buttons and
//                                     closes it; status 0 when their texts
//                                     are language ID's
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ui/CommandIds.h"
#include "ui/TextIds.h"
#include "win32/string_table.h"

namespace {

constexpr wchar_t kMainClassName[] = L"OrvaneMainForm";

std::string Utf8(const std::wstring& text) {
    std::string out(text.size() * 4 + 1, '\0');
    out.resize(static_cast<size_t>(
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                              static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

// The locale of a language's users; a neutral language takes its main
// country's, English (the neutral block) the United States'.
std::wstring UnixLocaleOf(LANGID language) {
    if (PRIMARYLANGID(language) == LANG_NEUTRAL) return L"en_US.UTF-8";
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"", resolved[LOCALE_NAME_MAX_LENGTH] = L"";
    ::LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
    ::ResolveLocaleName(name, resolved, LOCALE_NAME_MAX_LENGTH);
    std::wstring locale = resolved[0] != L'\0' ? resolved : name;
    for (wchar_t& c : locale)
        if (c == L'-') c = L'_';
    return locale + L".UTF-8";
}

HWND FindChild(HWND window, int id) {
    struct TSearch {
        int Id;
        HWND Found = nullptr;
    } search{id, nullptr};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(param);
            if (::GetDlgCtrlID(child) != s.Id) return TRUE;
            s.Found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// The three buttons' texts, "Start|Stop|Remove".
std::wstring ButtonTexts(HWND window) {
    std::wstring texts;
    for (const int id : {ui::idStartBtn, ui::idStopBtn, ui::idRemoveBtn}) {
        wchar_t text[128] = L"";
        if (const HWND button = FindChild(window, id))
            ::SendMessageTimeoutW(button, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text),
                                  SMTO_ABORTIFHUNG, 5000, nullptr);
        texts += (texts.empty() ? L"" : L"|") + std::wstring(text);
    }
    return texts;
}

int Expect(LANGID language) {
    std::wstring expected;
    for (const UINT id : {IDS_START, IDS_STOP, IDS_REMOVE})
        expected += (expected.empty() ? L"" : L"|") +
                    win32::LoadTableString(::GetModuleHandleW(nullptr), id, language)
                        .value_or(std::wstring());
    // The window is found while it is being made: it is read once it shows.
    HWND window = nullptr;
    for (int tries = 0; tries < 600; ++tries) {
        window = ::FindWindowW(kMainClassName, nullptr);
        if (window != nullptr && ::IsWindowVisible(window)) break;
        window = nullptr;
        ::Sleep(100);
    }
    if (window == nullptr) {
        std::printf("no main window shown within 60 s\n");
        return 2;
    }
    ::Sleep(500);
    const std::wstring shown = ButtonTexts(window);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    std::printf("buttons \"%s\", the language's \"%s\"\n", Utf8(shown).c_str(),
                Utf8(expected).c_str());
    return shown == expected ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"list") == 0) {
        for (const LANGID language :
             win32::StringTableLanguages(::GetModuleHandleW(nullptr), IDS_START))
            std::printf("%u %s\n", language, Utf8(UnixLocaleOf(language)).c_str());
        return 0;
    }
    if (argc == 3 && std::wcscmp(argv[1], L"expect") == 0)
        return Expect(static_cast<LANGID>(std::wcstoul(argv[2], nullptr, 10)));
    std::fprintf(stderr, "usage: orvane_language_probe list | expect LANGID\n");
    return 2;
}
