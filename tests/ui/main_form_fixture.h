// The fixture of every test of the main window: the window made, shown and
// the application's main window, its button states, rows added by hand, and
// a scratch key of stale values.
//
// Error model: a scratch key that cannot be written fails the running test
// (support/scratch.h); errors of the window pass through to the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "support/scratch.h"
#include "ui/AboutUnit.h"
#include "ui/MainUnit.h"
#include "scripted_registry.h"
#include "ui_test_support.h"
#include "win32/dpi.h"

namespace main_form_test {

using test_support::Narrow;
using test_support::TScratchKey;
using ui_test_support::TPumpAction;

struct TButtonStates {
    bool Start, Stop, Remove;
    bool operator==(const TButtonStates&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TButtonStates& s) {
    return out << "Start " << s.Start << ", Stop " << s.Stop << ", Remove " << s.Remove;
}

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest() = default;
    // A window that keeps its ignore list in the file ignoreListPath.
    explicit MainFormTest(std::wstring ignoreListPath)
        : form{app, std::move(ignoreListPath), ui_test_support::ScriptedRegistryApi()} {}

    void SetUp() override { Open(form); }
    // The window goes with the test and ends no program.
    void TearDown() override { app.SetMainWindow(nullptr); }

    // Makes and shows a main window, the application's main window from now.
    void Open(ui::TMainForm& window) {
        window.Create();
        window.Show(SW_SHOWNORMAL);
        app.SetMainWindow(window.Handle());
        app.ProcessMessages();
    }

    TButtonStates States() const {
        return {form.StartBtn.Enabled(), form.StopBtn.Enabled(), form.RemoveBtn.Enabled()};
    }

    // Presses a button the way a mouse click does.
    static void Click(const win32::TButton& button) {
        ::SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    }

    // The rows whose key text contains `part`.
    size_t RowsUnder(const std::wstring& part) const {
        size_t rows = 0;
        for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i)
            if (test_support::CaptionOf(form.ScanWindow().FindingAt(i)).find(part) !=
                std::wstring::npos)
                ++rows;
        return rows;
    }

    // True once the list holds a finding from the scratch key.
    bool FoundScratch() const { return RowsUnder(L"OrvaneTest") > 0; }

    // Rows Row0, Row1, ... of a value NameN whose file is in a folder GoneN.
    void AddRows(int count) {
        for (int i = 0; i < count; ++i)
            form.ScanWindow().AddFinding(test_support::FindingOf(
                L"HKEY_CURRENT_USER: \\Software\\Row" + std::to_wstring(i),
                L"Name" + std::to_wstring(i), L"C:\\Gone" + std::to_wstring(i) + L"\\x.exe", REG_SZ,
                test_support::TimeOf(2003, 1, 2, 4, 5)));
    }

    void ExpectDetailsShow(size_t row) {
        const scan::TFinding& finding = form.ScanWindow().FindingAt(row);
        EXPECT_EQ(Narrow(form.Edit1.Text()), Narrow(test_support::CaptionOf(finding)));
        EXPECT_EQ(Narrow(form.Edit2.Text()),
                  Narrow(scan::FormatLastModified(finding.Modified, scan::UserDateSeparators())));
        EXPECT_EQ(Narrow(form.Edit3.Text()), Narrow(finding.Name));
        EXPECT_EQ(Narrow(form.Edit4.Text()), Narrow(finding.Data));
    }

    ui_test_support::TTestApplication app;
    // Its cursor answers as the system until a test sets a script.
    ui::TMainForm form{app, ignore::DefaultIgnoreListPath(),
                       ui_test_support::ScriptedRegistryApi()};
};

// A scratch key whose values name a file in a folder that is not there.
class StaleKey {
public:
    StaleKey() : FKey(L"UiStale") {
        for (int i = 0; i < 3; ++i)
            FKey.SetString(L"App" + std::to_wstring(i), L"Path",
                           L"C:\\OrvaneGone\\x" + std::to_wstring(i) + L".exe");
    }
    const TScratchKey& Key() const { return FKey; }

private:
    TScratchKey FKey;
};

// Gives the key `count` values V0, V1, ... that each name a file in a folder
// that is not there.
inline void SetStaleValues(const TScratchKey& key, int count) {
    key.CreateKey(L"");
    for (int i = 0; i < count; ++i)
        key.SetString(L"", L"V" + std::to_wstring(i),
                      L"C:\\OrvaneGone\\v" + std::to_wstring(i) + L".exe");
}

}  // namespace main_form_test
