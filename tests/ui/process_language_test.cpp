// Orvane.exe speaks the language of the locale Wine is started in: for each
// language its string table holds, the real program started with that
// language's LC_ALL (as a user's session sets it) shows its Start button in
// that language, read from outside the program by window messages. Wine
// takes its user's UI language from LC_ALL even where the system has no
// such C library locale; it does not take it from LANG alone there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "support/child_process.h"
#include "support/scratch.h"
#include "ui/CommandIds.h"
#include "ui/TextIds.h"
#include "win32/string_table.h"

namespace {

using test_support::Narrow;

constexpr wchar_t kMainClassName[] = L"OrvaneMainForm";

std::wstring WindowsPath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// The C library's name of a language's locale ("de_DE.UTF-8"); a neutral
// language takes its main country's.
std::wstring UnixLocaleOf(LANGID language) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"", resolved[LOCALE_NAME_MAX_LENGTH] = L"";
    if (PRIMARYLANGID(language) == LANG_NEUTRAL) return L"en_US.UTF-8";
    ::LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
    ::ResolveLocaleName(name, resolved, LOCALE_NAME_MAX_LENGTH);
    std::wstring locale = resolved[0] != L'\0' ? resolved : name;
    for (wchar_t& c : locale)
        if (c == L'-') c = L'_';
    return locale + L".UTF-8";
}

// This process's environment without LANG, LANGUAGE and LC_*, with
// LC_ALL=locale added, as a block for CreateProcess.
std::wstring EnvironmentWith(const std::wstring& locale) {
    std::wstring block;
    wchar_t* all = ::GetEnvironmentStringsW();
    for (const wchar_t* at = all; *at != L'\0'; at += wcslen(at) + 1) {
        const std::wstring entry = at;
        const std::wstring name = entry.substr(0, entry.find(L'='));
        if (_wcsicmp(name.c_str(), L"LANG") == 0 || _wcsicmp(name.c_str(), L"LANGUAGE") == 0 ||
            _wcsnicmp(name.c_str(), L"LC_", 3) == 0)
            continue;
        block += entry;
        block += L'\0';
    }
    ::FreeEnvironmentStringsW(all);
    block += L"LC_ALL=" + locale;
    block += L'\0';
    return block;  // the string's own NUL ends the block
}

struct TFound {
    DWORD Process;
    HWND Window = nullptr;
};

// The main window of the process, once it is there.
HWND MainWindowOf(DWORD process) {
    TFound found{process};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& wanted = *reinterpret_cast<TFound*>(param);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = L"";
            ::GetClassNameW(window, name, 64);
            if (owner != wanted.Process || wcscmp(name, kMainClassName) != 0) return TRUE;
            wanted.Window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.Window;
}

// The text of the control with `id` anywhere below `window` (WM_GETTEXT,
// which reaches another process's window).
std::wstring ControlText(HWND window, int id) {
    struct TSearch {
        int Id;
        HWND Found = nullptr;
    } search{id};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(param);
            if (::GetDlgCtrlID(child) != s.Id) return TRUE;
            s.Found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    wchar_t text[128] = L"";
    if (search.Found != nullptr)
        ::SendMessageTimeoutW(search.Found, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text),
                              SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

TEST(ProcessLanguage, TheStartButtonSpeaksTheLanguageOfLcAll) {
    const HMODULE self = ::GetModuleHandleW(nullptr);  // carries Orvane.exe's string table
    const std::vector<LANGID> languages = win32::StringTableLanguages(self, IDS_START);
    ASSERT_FALSE(languages.empty());
    for (const LANGID language : languages) {
        const std::wstring locale = UnixLocaleOf(language);
        SCOPED_TRACE("LC_ALL=" + Narrow(locale));
        const std::wstring expected = win32::LoadTableString(self, IDS_START, language).value();
        const std::wstring environment = EnvironmentWith(locale);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(test_support::StartProcess(L"\"" + WindowsPath(ORVANE_EXE) + L"\"", false,
                                               CREATE_UNICODE_ENVIRONMENT, startup, process,
                                               environment.c_str()))
            << ::GetLastError();
        const base::UniqueHandle child(process.hProcess), thread(process.hThread);
        HWND window = nullptr;
        for (int tries = 0; tries < 300 && window == nullptr; ++tries) {
            if (::WaitForSingleObject(child.get(), 100) == WAIT_OBJECT_0) break;
            window = MainWindowOf(process.dwProcessId);
        }
        ASSERT_NE(window, nullptr) << "no main window";
        EXPECT_EQ(Narrow(ControlText(window, ui::idStartBtn)), Narrow(expected));
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(child.get(), 10000) != WAIT_OBJECT_0)
            ::TerminateProcess(child.get(), 1);
    }
}

}  // namespace
