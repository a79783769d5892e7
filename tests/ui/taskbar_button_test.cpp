// The main window's taskbar button: the progress the window sets across a
// scan, a stopped scan, a scan ended by an error and Remove's rescan, and
// the flashes it asks for, recorded; then the system's button under Wine.
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main_form_fixture.h"
#include "win32/taskbar.h"

namespace {

using namespace main_form_test;

// What the window asked of its button, in order.
class TRecordingButton final : public win32::ITaskbarButton {
public:
    std::vector<std::string> Calls;
    void SetProgress(win32::TTaskbarProgress progress) override {
        Calls.push_back(progress == win32::TTaskbarProgress::tpIndeterminate ? "progress" : "none");
    }
    void Flash() override { Calls.push_back("flash"); }
};

std::string Joined(const std::vector<std::string>& calls) {
    std::string out;
    for (const std::string& call : calls) out += (out.empty() ? "" : ", ") + call;
    return out;
}

class TaskbarTest : public MainFormTest {
protected:
    void SetUp() override {
        form.ScanWindow().SetTaskbarButton(&button);
        MainFormTest::SetUp();
    }
    void TearDown() override {
        MainFormTest::TearDown();
        form.ScanWindow().SetTaskbarButton(nullptr);
    }

    TRecordingButton button;
};

TEST_F(TaskbarTest, ProgressShowsWhileAScanRunsHoweverItEnds) {
    const StaleKey stale;
    // A key that the scripted registry table cannot open again once the walk
    // returns to it (scripted_registry.h): the scan ends with its error there.
    const TScratchKey failing(L"UiTaskbarError");
    failing.SetString(L"Parent", L"Stale", L"C:\\OrvaneGone\\parent.exe");
    failing.SetString(L"Parent\\OvTaskbarChild", L"Stale", L"C:\\OrvaneGone\\child.exe");
    failing.CreateKey(L"Other");

    enum class TEnd { teDone, teStopped, teError };
    struct TCase {
        const char* What;
        TEnd End;
        const char* Calls;  // what the button was asked, in order
    };
    const TCase cases[] = {
        {"a whole scan", TEnd::teDone, "progress, none"},
        {"a scan stopped with rows found", TEnd::teStopped, "progress, none"},
        {"a scan ended by an error", TEnd::teError, "progress, none, flash"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        button.Calls.clear();
        app.Boxes.clear();
        std::vector<std::string> during;
        bool seen = false;
        // What the button had been asked while the scan ran: at a pump once
        // rows are found, or, for the error, as the key is refused.
        std::optional<TPumpAction> act;
        if (c.End == TEnd::teError) {
            ui_test_support::RegistryScript() =
                ui_test_support::TRegistryScript{L"OvTaskbarChild", failing.PathOf(L"Parent"), [&] {
                                                     during = button.Calls;
                                                     seen = true;
                                                 }};
        } else {
            act.emplace([&] {
                if (!form.ScanWindow().Commands().Pumping() || !FoundScratch()) return false;
                during = button.Calls;
                seen = true;
                if (c.End == TEnd::teStopped) Click(form.StopBtn);
                return true;
            });
        }
        Click(form.StartBtn);  // an error goes to the application's error box
        ui_test_support::RegistryScript() = ui_test_support::TRegistryScript{};

        ASSERT_TRUE(seen) << "the scan never reached the scratch key";
        EXPECT_EQ(Joined(during), "progress") << "while the scan ran";
        EXPECT_EQ(Joined(button.Calls), c.Calls);
        if (c.End == TEnd::teError) {
            ASSERT_EQ(app.Boxes.size(), 1u);
            EXPECT_EQ(Narrow(app.Boxes[0].Text), "Can not open key \\" +
                                                     Narrow(failing.PathOf(L"Parent")) +
                                                     " in HKEY_CURRENT_USER.");
            EXPECT_EQ(app.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR));
        } else {
            EXPECT_TRUE(app.Boxes.empty());
            EXPECT_TRUE(form.StartBtn.Enabled());
        }
    }
}

// Remove shows progress from its first pump on, through the rescan.
TEST_F(TaskbarTest, RemoveShowsTheRescanAndFlashesForTheValuesItLeft) {
    const TScratchKey scratch(L"UiTaskbarRemove");
    scratch.SetString(L"K", L"Changed", L"C:\\OrvaneGone\\now.exe");
    const auto row = [&](const std::wstring& sub, const std::wstring& name,
                         const std::wstring& data) {
        return test_support::FindingOf(L"HKEY_CURRENT_USER: \\" + scratch.PathOf(sub), name, data);
    };
    struct TCase {
        const char* What;
        std::wstring Sub;
        std::wstring Listed;  // the data the row shows
        const char* Calls;
    };
    const TCase cases[] = {
        {"the value changed since the scan: left, then the rescan", L"K",
         L"C:\\OrvaneGone\\listed.exe", "progress, flash, none"},
        {"its key is gone: the error ends Remove before any scan", L"Missing",
         L"C:\\OrvaneGone\\x.exe", "progress, none, flash"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        form.ScanWindow().ClearFindings();
        form.ScanWindow().AddFinding(row(c.Sub, L"Changed", c.Listed));
        form.EnhListView1.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        ASSERT_TRUE(form.RemoveBtn.Enabled()) << "rows listed, no scan: Remove enabled";
        button.Calls.clear();
        app.Boxes.clear();
        app.Answer = IDYES;  // to the question whether to remove
        // The rescan is stopped at its first pump.
        ::PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(ui::idStopBtn, BN_CLICKED),
                       reinterpret_cast<LPARAM>(form.StopBtn.Handle()));

        Click(form.RemoveBtn);

        EXPECT_EQ(Joined(button.Calls), c.Calls);
        EXPECT_TRUE(scratch.ValueExists(L"K", L"Changed"));
        MSG stray;  // the Stop that no scan took
        ::PeekMessageW(&stray, form.Handle(), WM_COMMAND, WM_COMMAND, PM_REMOVE);
    }
}

// The system's button, with whatever taskbar Wine provides: the message that
// the shell sends once the button exists is sent as it would be, and a scan
// and a flash then go through ITaskbarList3 without an error.
TEST_F(MainFormTest, TheSystemsTaskbarButtonTakesAScan) {
    ::SendMessageW(form.Handle(), win32::TaskbarButtonCreatedMessage(), 0, 0);
    const win32::TTaskbarButton& system = form.ScanWindow().SystemTaskbar();
    std::printf("taskbar list under this Wine: %s\n", system.Connected() ? "made" : "missing");

    std::optional<win32::TTaskbarProgress> during;
    TPumpAction watch([&] {
        if (!form.ScanWindow().Commands().Pumping()) return false;
        during = system.Progress();
        Click(form.StopBtn);
        return true;
    });
    Click(form.StartBtn);
    for (const ui_test_support::TBox& box : app.Boxes)
        EXPECT_NE(Narrow(box.Caption), "Orvane") << "an error: " << Narrow(box.Text);
    form.ScanWindow().ShowMessage(scan::TMessageKind::mkError, L"text");  // flashes

    ASSERT_TRUE(watch.Done());
    EXPECT_EQ(during, win32::TTaskbarProgress::tpIndeterminate);
    EXPECT_EQ(system.Progress(), win32::TTaskbarProgress::tpNone);
    EXPECT_TRUE(::IsWindow(form.Handle()));
}

// Without the shell's message, and on a thread without COM (the taskbar list
// cannot be made there), the button takes every call and shows nothing.
TEST(TaskbarButton, WithoutTheShellsMessageOrCOMNothingFails) {
    bool made = false;
    std::vector<bool> connected;
    std::thread([&] {
        const HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                              100, nullptr, nullptr, nullptr, nullptr);
        made = window != nullptr;
        for (const bool messageCame : {false, true}) {
            win32::TTaskbarButton button;
            button.WindowMessage(window, WM_CREATE);
            if (messageCame) button.WindowMessage(window, win32::TaskbarButtonCreatedMessage());
            button.SetProgress(win32::TTaskbarProgress::tpIndeterminate);
            button.Flash();
            button.SetProgress(win32::TTaskbarProgress::tpNone);
            connected.push_back(button.Connected());
            button.WindowMessage(window, WM_DESTROY);
        }
        if (window != nullptr) ::DestroyWindow(window);
    }).join();
    ASSERT_TRUE(made);
    EXPECT_EQ(connected, (std::vector<bool>{false, false})) << "no message; no COM";
}

}  // namespace
