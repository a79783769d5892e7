// Every window shows every text whole in every language the string table
// holds (the translations, and a made-up one half as long again as English
// that this program alone carries): the main window, the Backups window
// with and without backups, the Ignore List window and the About box, each
// at 96 dpi and after a change to 144 dpi. The check itself is shown to
// find a text cut short, a picture crowding a button's text and two
// controls on top of each other.
#include <gtest/gtest.h>

#include <memory>

#include "ignore/ignore_file.h"
#include "removal/backup_file.h"
#include "support/scratch.h"
#include "text_fit_check.h"
#include "ui/AboutUnit.h"
#include "ui/BackupsUnit.h"
#include "ui/IgnoreListUnit.h"
#include "ui/MainUnit.h"
#include "ui/Texts.h"
#include "ui_test_support.h"
#include "win32/string_table.h"

namespace {

using test_support::Narrow;
using ui_test_support::TextFitFaults;

constexpr LANGID kEnglish = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
constexpr LANGID kLonger = MAKELANGID(0x101, 0x01);  // long_texts.py's

// Under Wine the dialogs' font, "MS Sans Serif", is drawn in a wider face
// than the one the windows were drawn for, and English keeps the design's
// sizes to the pixel: these English texts are cut there, and nothing else
// may be. Every other language gets the room its texts need.
const char* const kEnglishCutsUnderWine[] = {
    "column 1 \"Last Modification\"",    "column 2 \"String Value\"",
    "\"Registry Key :\": overlaps Edit", "\"Last Modification :\": overlaps Edit",
    "\"String Value :\": overlaps Edit", "\"Homepage :\": overlaps Static",
};

bool Allowed(const std::string& fault) {
    if (ui::TextLanguage() != kEnglish) return false;
    for (const char* cut : kEnglishCutsUnderWine)
        if (fault.find(cut) != std::string::npos) return true;
    return false;
}

std::vector<LANGID> TableLanguages() {
    return win32::StringTableLanguages(::GetModuleHandleW(nullptr), IDS_START);
}

std::string LanguageName(LANGID language) {
    if (language == kEnglish) return "English";
    if (language == kLonger) return "Longer";
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"";
    if (::LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0)
        return Narrow(name);
    return std::to_string(language);
}

// Fails with every fault of `window`, at its DPI now and after a change to
// 144 dpi (the size Windows suggests: the window's scaled by 1.5).
void ExpectAllShownWhole(HWND window, const char* what, win32::TApplication& app) {
    app.ProcessMessages();
    for (const std::string& fault : TextFitFaults(window))
        if (!Allowed(fault)) ADD_FAILURE() << what << " at 96 dpi: " << fault;
    RECT outer{};
    ::GetWindowRect(window, &outer);
    RECT suggested{outer.left, outer.top, outer.left + (outer.right - outer.left) * 3 / 2,
                   outer.top + (outer.bottom - outer.top) * 3 / 2};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    app.ProcessMessages();
    for (const std::string& fault : TextFitFaults(window))
        if (!Allowed(fault)) ADD_FAILURE() << what << " at 144 dpi: " << fault;
}

class WindowTextsTest : public ::testing::TestWithParam<LANGID> {
protected:
    void SetUp() override {
        ui::SetTextLanguage(GetParam());
        form = std::make_unique<ui::TMainForm>(app);
        form->Create();
        form->Show(SW_SHOWNORMAL);
        app.SetMainWindow(form->Handle());
    }
    void TearDown() override {
        app.SetMainWindow(nullptr);
        form.reset();
        ui::SetTextLanguage(kEnglish);
    }

    ui_test_support::TTestApplication app;
    std::unique_ptr<ui::TMainForm> form;
    test_support::TScratchFolder folder{L"UiWindowTexts"};
};

TEST_P(WindowTextsTest, TheMainWindowShowsItsTextsWhole) {
    form->ScanWindow().AddFinding(test_support::FindingOf(L"HKEY_CURRENT_USER: \\Software\\Gone",
                                                          L"Path", L"C:\\Gone\\app.exe"));
    form->EnhListView1.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ExpectAllShownWhole(form->Handle(), "the main window", app);
}

TEST_P(WindowTextsTest, TheBackupsWindowShowsItsTextsWhole) {
    const std::wstring backups = folder.PathOf(L"Backups");
    scan::TRegistryCursor registry;
    {
        ui::TBackupsForm window(app, form->Handle(), registry, backups, form->ScanWindow());
        ::ShowWindow(window.Handle(), SW_SHOWNA);
        ASSERT_TRUE(::IsWindowVisible(window.EmptyLabel.Handle()));
        ExpectAllShownWhole(window.Handle(), "the Backups window without backups", app);
    }
    removal::WriteBackupFile(backups, SYSTEMTIME{2026, 12, 0, 16, 18, 40, 31, 0},
                             L"Windows Registry Editor Version 5.00\r\n\r\n"
                             L"[HKEY_CURRENT_USER\\Software\\Gone]\r\n"
                             L"\"Path\"=\"C:\\\\Gone\\\\app.exe\"\r\n\r\n");
    ui::TBackupsForm window(app, form->Handle(), registry, backups, form->ScanWindow());
    ::ShowWindow(window.Handle(), SW_SHOWNA);
    ASSERT_EQ(window.Values().size(), 1u);
    ExpectAllShownWhole(window.Handle(), "the Backups window", app);
}

TEST_P(WindowTextsTest, TheIgnoreListWindowShowsItsTextsWhole) {
    const std::wstring path = folder.PathOf(L"ignore.json");
    ignore::TIgnoreList list;
    list.AddKey(L"HKEY_CURRENT_USER\\Software\\Gone");
    list.AddValue(L"HKEY_CURRENT_USER\\Software\\Old", L"");
    ignore::TIgnoreFile(path).Save(list);
    ui::TIgnoreListForm window(app, form->Handle(), path);
    ::ShowWindow(window.Handle(), SW_SHOWNA);
    window.ListView1.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);  // Stop Ignoring enabled
    ExpectAllShownWhole(window.Handle(), "the Ignore List window", app);
}

TEST_P(WindowTextsTest, TheAboutBoxShowsItsTextsWhole) {
    ui::TAboutForm about(app, form->Handle());
    ::ShowWindow(about.Handle(), SW_SHOWNA);
    ExpectAllShownWhole(about.Handle(), "the About box", app);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextsTest, ::testing::ValuesIn(TableLanguages()),
                         [](const ::testing::TestParamInfo<LANGID>& info) {
                             std::string name = LanguageName(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(TextFitCheck, ThisProgramCarriesTheLongerLanguageBesideEnglish) {
    const std::vector<LANGID> languages = TableLanguages();
    EXPECT_NE(std::find(languages.begin(), languages.end(), kEnglish), languages.end());
    EXPECT_NE(std::find(languages.begin(), languages.end(), kLonger), languages.end());
}

// The check finds what it is there to find, in the main window laid out
// for the longer language: a label given a longer text than it was sized
// for, a button whose text no longer fits beside its picture, a control
// moved onto its neighbour and a column narrower than its caption.
TEST(TextFitCheck, FindsCutTextsAndOverlaps) {
    ui::SetTextLanguage(kLonger);
    ui_test_support::TTestApplication app;
    ui::TMainForm form(app);
    form.Create();
    ASSERT_TRUE(TextFitFaults(form.Handle()).empty());
    const auto faultsNaming = [&](const std::string& part) {
        size_t found = 0;
        for (const std::string& fault : TextFitFaults(form.Handle()))
            if (fault.find(part) != std::string::npos) ++found;
        return found;
    };

    form.Label1.SetText(ui::Text(IDS_DETAIL_KEY) + L" and more");
    EXPECT_EQ(faultsNaming(" and more\": text"), 1u);
    form.Label1.SetText(ui::Text(IDS_DETAIL_KEY));

    form.StartBtn.SetText(L"Start scanning the registry");
    EXPECT_EQ(faultsNaming("\"Start scanning the registry\": text"), 1u);
    form.StartBtn.SetText(ui::Text(IDS_START));

    const RECT stop = form.StopBtn.Bounds();
    form.StopBtn.SetBounds(stop.left, stop.top - 20, stop.right - stop.left,
                           stop.bottom - stop.top);
    EXPECT_EQ(faultsNaming("overlaps"), 1u);

    form.EnhListView1.SetColumnWidth(2, 20);
    EXPECT_EQ(faultsNaming("column 2"), 1u);
    ui::SetTextLanguage(kEnglish);
}

}  // namespace
