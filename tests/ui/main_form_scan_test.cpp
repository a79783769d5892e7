// The main window across its commands, under a real (virtual) display:
// button states across a scan, Stop, Enter and Escape, closing during a
// scan, the pump and the scan's message boxes.
#include "main_form_fixture.h"

namespace {

using namespace main_form_test;

// StartBtnClick returns only when the scan is over, so the states in between are read by an action
// that runs inside the scan's own pump and leaves them in locals for the checks below.
TEST_F(MainFormTest, ButtonStatesFollowTheScanAndStop) {
    const StaleKey stale;
    EXPECT_EQ(States(), (TButtonStates{true, false, false})) << "at program start";

    std::optional<TButtonStates> running, stopped;
    size_t rowsWhenStopped = 0;
    TPumpAction stop([&] {
        // False leaves the action pending for a later pump. Waiting for a scratch row means there
        // are findings when Stop is pressed, so Remove has something to be enabled for afterwards.
        if (!FoundScratch()) return false;
        running = States();
        Click(form.StopBtn);
        stopped = States();
        rowsWhenStopped = form.ScanWindow().FindingCount();
        Click(form.StartBtn);  // enabled again, but a scan is still on the stack: nothing happens
        // A nested scan would have cleared the list or added to it before Click returned; an equal
        // count rules out both.
        EXPECT_EQ(form.ScanWindow().FindingCount(), rowsWhenStopped);
        return true;
    });
    form.StartBtnClick();

    // This must stay an ASSERT: if the action never finished, running and stopped are empty and
    // the dereferences below would be undefined.
    ASSERT_TRUE(stop.Done()) << "the scan never reached the scratch key";
    EXPECT_EQ(*running, (TButtonStates{false, true, false})) << "scan running";
    // The click swaps Start and Stop at once, but Remove stays disabled although rows are listed,
    // until the scan has left the stack.
    EXPECT_EQ(*stopped, (TButtonStates{true, false, false}))
        << "Stop pressed, scan not yet returned";
    EXPECT_EQ(States(), (TButtonStates{true, false, true})) << "scan returned with findings";
    EXPECT_EQ(form.ScanWindow().FindingCount(), rowsWhenStopped)
        << "the scan ended at its next look at the flag";
    EXPECT_EQ(Narrow(form.StatusBar1.Text()),
              "Number of invalid references: " + std::to_string(form.ScanWindow().FindingCount()));
    EXPECT_TRUE(app.Boxes.empty());
}

TEST_F(MainFormTest, StopBeforeAnyFindingEndsWithTheNoFindingsBox) {
    // With these values in place, a scan that missed the click would list findings, so the zero
    // below is due to Stop and not to an empty registry.
    const StaleKey stale;
    // A click on Stop waits in the queue; the first pump of each scan, at
    // its first string value, takes it before anything can be found.
    for (int scan = 1; scan <= 2; ++scan) {
        SCOPED_TRACE("scan " + std::to_string(scan));
        // Boxes gathers across scans: without the clear the second round would count two and look
        // at the first scan's box.
        app.Boxes.clear();
        ::PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(ui::idStopBtn, BN_CLICKED),
                       reinterpret_cast<LPARAM>(form.StopBtn.Handle()));
        // The click is posted before this call because a sent one would be handled at once, before
        // there is a scan to stop.
        form.StartBtnClick();
        // The flag outlives the scan it ended, so it can still be read here.
        EXPECT_TRUE(form.ScanWindow().Commands().StopAsked());
        EXPECT_EQ(form.ScanWindow().FindingCount(), 0u);
        EXPECT_EQ(States(), (TButtonStates{true, false, false}));
        ASSERT_EQ(app.Boxes.size(), 1u);
        EXPECT_EQ(Narrow(app.Boxes[0].Text), "No invalid references detected.");
        EXPECT_EQ(Narrow(app.Boxes[0].Caption), "Information");
        EXPECT_EQ(app.Boxes[0].Type, UINT(MB_ICONINFORMATION | MB_OK));
        EXPECT_EQ(app.Boxes[0].Owner, form.Handle());
        EXPECT_EQ(Narrow(form.StatusBar1.Text()), "Number of invalid references: 0");
    }
}

// Two loops are nested here: the scan's pump runs `about`, which opens the box, and the box's own
// loop runs `close`. From the scan's side that is one pump of over three seconds, and the click on
// Stop must still be taken while the scan runs.
TEST_F(MainFormTest, StopIsTakenAtOnceAfterTheAboutBoxStayedOpen) {
    // The user thread writes the times and the test's thread reads them, hence atomics.
    std::atomic<uint64_t> clickedAt{0}, enabledAt{0};
    // Both wait loops of the user thread also watch this flag, so neither can outlast the scan for
    // long.
    std::atomic<bool> scanning{true};
    std::thread user;
    bool boxClosed = false;
    uint64_t openFor = 0;
    TPumpAction about([&] {
        if (!form.ScanWindow().Commands().Pumping()) return false;
        const uint64_t opened = ::GetTickCount64();
        // `close` and `opened` are locals of the outer action. They live long enough because the
        // SendMessageW below does not return until the box's loop has ended.
        TPumpAction close([&] {
            if (::GetTickCount64() - opened < 3000)
                return false;  // the box stays open for three seconds
            const std::vector<HWND> boxes = ui_test_support::ThreadWindows(ui::kAboutClassName);
            // The box may not be up yet; try again at a later pump.
            if (boxes.empty()) return false;
            const HWND box = boxes.front();
            ::SendMessageW(box, WM_COMMAND, ui::idAboutBitBtn1, 0);
            boxClosed = true;
            openFor = ::GetTickCount64() - opened;
            // The user clicks Stop a moment after the box has gone, once
            // the pump that held it has returned to the scan. (Wine on a
            // display without a window manager takes up to two seconds to
            // hide a window.)
            const HWND window = form.Handle(), start = form.StartBtn.Handle(),
                       stop = form.StopBtn.Handle();
            // The handles are captured by copy, as the locals they come from are gone soon after
            // the thread starts. The thread uses nothing of the form but these handles.
            user = std::thread([=, &clickedAt, &enabledAt, &scanning] {
                while (::IsWindow(box) && scanning) ::Sleep(1);
                ::Sleep(30);
                clickedAt = ::GetTickCount64();
                ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(ui::idStopBtn, BN_CLICKED),
                               reinterpret_cast<LPARAM>(stop));
                while (!::IsWindowEnabled(start) && scanning) ::Sleep(1);
                enabledAt = ::GetTickCount64();
            });
            return true;
        });
        ::SendMessageW(form.Handle(), WM_COMMAND, ui::idAbout1,
                       0);  // the box's loop runs inside the pump
        return true;
    });
    form.StartBtnClick();
    // Cleared before the join, or a thread still waiting for the box or for Start could hold the
    // test up for good.
    scanning = false;
    // Joined ahead of the ASSERTs, which return early: destroying a joinable thread ends the
    // program, and the thread refers to locals of this function. It is not joinable if the box was
    // never found.
    if (user.joinable()) user.join();

    ASSERT_TRUE(about.Done());
    ASSERT_TRUE(boxClosed);
    std::printf(
        "About box open %llu ms mid-scan; then %llu ms from the click on Stop to Start enabled\n",
        static_cast<unsigned long long>(openFor),
        static_cast<unsigned long long>(enabledAt - clickedAt));
    // Nothing pumps messages between the scan's return and this check, so a click posted too late
    // would still lie in the queue and leave the flag unset.
    EXPECT_TRUE(form.ScanWindow().Commands().StopAsked())
        << "the click was taken while the scan ran, not after it";
    EXPECT_GT(enabledAt.load(), clickedAt.load());
}

TEST_F(MainFormTest, EnterPressesStartAndEscapeStopOnlyWhileEnabled) {
    const HWND list = form.EnhListView1.Handle();
    ::SetFocus(list);

    ui_test_support::PostKey(list, VK_ESCAPE);  // Stop is disabled
    app.ProcessMessages();                      // handles the posted key
    EXPECT_EQ(States(), (TButtonStates{true, false, false}));
    EXPECT_FALSE(form.ScanWindow().Commands().StopAsked())
        << "Escape did not press the disabled Stop";
    // A finished scan leaves its count in the status bar, so an empty text shows that none ran.
    EXPECT_TRUE(form.StatusBar1.Text().empty()) << "no scan ran";
    {
        // The command state never leaves Start disabled outside a scan: the
        // button alone is disabled here, for the key.
        SCOPED_TRACE("Start disabled with no scan on the stack");
        AddRows(2);
        form.StartBtn.Enable(false);
        ui_test_support::PostKey(list, VK_RETURN);
        app.ProcessMessages();  // handles the posted key
        EXPECT_EQ(form.ScanWindow().FindingCount(), 2u) << "Start would have cleared the list";
        EXPECT_TRUE(form.StatusBar1.Text().empty()) << "no scan ran";
        // The Enter posted further down must find Start enabled to begin the real scan.
        form.StartBtn.Enable(true);
        form.ScanWindow().ClearFindings();
    }

    const StaleKey stale;
    std::optional<TButtonStates> running;
    size_t rowsBefore = 0;
    std::optional<size_t> rowsAfter;
    TPumpAction keys([&] {
        // FoundScratch makes rowsBefore at least 1, so a restart that cleared the list could show
        // up as a smaller count.
        if (!form.ScanWindow().Commands().Pumping() || !FoundScratch()) return false;
        running = States();
        rowsBefore = form.ScanWindow().FindingCount();
        ui_test_support::PostKey(list, VK_RETURN);  // Start is disabled: nothing
        ui_test_support::PostKey(list, VK_ESCAPE);  // presses Stop
        return true;
    });
    // Once Escape has been handled, so has the Enter before it.
    TPumpAction handled([&] {
        if (!keys.Done() || !form.ScanWindow().Commands().StopAsked()) return false;
        rowsAfter = form.ScanWindow().FindingCount();
        return true;
    });
    ui_test_support::PostKey(list, VK_RETURN);
    app.ProcessMessages();  // runs the whole scan that Enter started

    ASSERT_TRUE(keys.Done()) << "Enter did not start a scan";
    ASSERT_TRUE(rowsAfter.has_value()) << "Escape was not handled during the scan";
    EXPECT_GE(*rowsAfter, rowsBefore) << "the second Enter did not start the scan again";
    EXPECT_EQ(*running, (TButtonStates{false, true, false}));
    EXPECT_TRUE(form.ScanWindow().Commands().StopAsked()) << "Escape pressed Stop";
    EXPECT_FALSE(form.ScanWindow().Commands().Pumping());
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // number open.
    EXPECT_EQ(form.StatusBar1.Text().rfind(L"Number of invalid references: ", 0), 0u);
}

TEST_F(MainFormTest, ClosingDuringAScanWaitsForTheScanToReturn) {
    struct TCase {
        const char* Why;
        UINT Message;
        WPARAM Command;
    };
    const TCase cases[] = {
        {"the window's close box", WM_CLOSE, 0},
        {"Exit on the menu bar", WM_COMMAND, ui::idFile1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Each case destroys its window, so it gets its own application and form, which hide the
        // fixture's. The application is declared first and so outlives the form that refers to it.
        ui_test_support::TTestApplication app;
        ui::TMainForm form(app);
        form.Create();
        form.Show(SW_SHOWNORMAL);
        app.SetMainWindow(form.Handle());
        bool aliveInside = false, stopAsked = false;
        TPumpAction close([&] {
            if (!form.ScanWindow().Commands().Pumping()) return false;
            ::SendMessageW(form.Handle(), c.Message, c.Command, 0);
            // Read right after the close was handled, still inside the pump: the window must not
            // go while the scan that uses it is on the stack.
            aliveInside = ::IsWindow(form.Handle()) && form.ScanWindow().Commands().Pumping();
            stopAsked = form.ScanWindow().Commands().StopAsked() && form.CloseRequested();
            return true;
        });
        // Kept from before the scan, as the check afterwards needs the handle the window had while
        // it lived.
        const HWND window = form.Handle();
        form.StartBtnClick();

        ASSERT_TRUE(close.Done());
        EXPECT_TRUE(aliveInside) << "the window stayed while the scan ran";
        EXPECT_TRUE(stopAsked) << "the close stopped the scan";
        EXPECT_FALSE(::IsWindow(window)) << "the window went once the scan returned";
        MSG quit;
        EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
            << "the program ends";
    }
}

TEST_F(MainFormTest, ThePumpRunsEventsButSparesTheScan) {
    bool ran = false;
    TPumpAction once([&] {
        ran = true;
        return true;
    });
    ::Sleep(30);
    EXPECT_TRUE(form.ScanWindow().ProcessMessages()) << "an event ran";
    EXPECT_TRUE(ran);
    // The result tells whether it pumped: a call too soon after the last one does nothing and
    // gives false.
    EXPECT_FALSE(form.ScanWindow().ProcessMessages())
        << "called again at once it returns without pumping";

    form.ScanWindow().SetStatusText(L"Analyzing: A");
    EXPECT_EQ(Narrow(form.StatusBar1.Text()), "") << "nothing is painted between pumps";
    // The pump waits longer after a slow pump, never beyond its cap.
    for (int tries = 0; tries < 100 && form.StatusBar1.Text() != L"Analyzing: A"; ++tries) {
        ::Sleep(20);
        // The result is ignored, as a call that comes too early is simply tried again. The loop
        // gives up after 100 tries of 20 ms, about two seconds.
        form.ScanWindow().ProcessMessages();
    }
    EXPECT_EQ(Narrow(form.StatusBar1.Text()), "Analyzing: A") << "a pump shows the text";
    form.ScanWindow().SetStatusText(L"Analyzing: B");
    // Replaces "Analyzing: B" before any pump could show it; ShowMessage must then bring out this
    // text and not the earlier one.
    form.ScanWindow().SetStatusText(L"Number of invalid references: 0");
    form.ScanWindow().ShowMessage(scan::TMessageKind::mkInformation,
                                  L"No invalid references detected.");
    EXPECT_EQ(Narrow(form.StatusBar1.Text()), "Number of invalid references: 0")
        << "the last text shows before a box";
}

TEST_F(MainFormTest, MessageBoxesOfTheScan) {
    struct TCase {
        scan::TMessageKind Kind;
        int Answer;
        const char* Caption;
        UINT Type;
        // What ShowMessage returns: false only for the warning answered with No.
        bool Result;
    };
    const TCase cases[] = {
        {scan::TMessageKind::mkInformation, IDOK, "Information", MB_ICONINFORMATION | MB_OK, true},
        {scan::TMessageKind::mkWarning, IDYES, "Warning", MB_ICONWARNING | MB_YESNO, true},
        {scan::TMessageKind::mkWarning, IDNO, "Warning", MB_ICONWARNING | MB_YESNO, false},
        {scan::TMessageKind::mkError, IDOK, "Error", MB_ICONERROR | MB_OK, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        app.Boxes.clear();
        app.Answer = c.Answer;
        EXPECT_EQ(form.ScanWindow().ShowMessage(c.Kind, L"text"), c.Result);
        ASSERT_EQ(app.Boxes.size(), 1u);
        EXPECT_EQ(Narrow(app.Boxes[0].Caption), c.Caption);
        EXPECT_EQ(app.Boxes[0].Type, c.Type);
        EXPECT_EQ(app.Boxes[0].Owner, form.Handle());
    }
}

// A scan that finds thousands of rows hands them to the list in batches;
// the view still ends on the newest row.
TEST_F(MainFormTest, TheListFollowsTheNewestRowOfALongScan) {
    constexpr int kStale = 3000;
    const TScratchKey many(L"UiManyStale");
    SetStaleValues(many, kStale);
    size_t rowPumps = 0;
    TPumpAction stop([&] {
        // Counts the scratch key's rows alone, since the scan may list other findings too.
        if (RowsUnder(L"UiManyStale") < static_cast<size_t>(kStale)) return false;
        rowPumps = form.ScanWindow().PumpStats().RowPumps;
        Click(form.StopBtn);
        return true;
    });
    form.StartBtnClick();

    ASSERT_TRUE(stop.Done()) << "the scan never listed the scratch key whole";
    const win32::TListView& list = form.EnhListView1;
    const int last = static_cast<int>(form.ScanWindow().FindingCount()) - 1;
    ASSERT_GE(last + 1, kStale);
    // With 3000 findings the limit is 300 pumps that brought rows, so each must bring more than
    // ten on average.
    EXPECT_LT(static_cast<size_t>(rowPumps), form.ScanWindow().FindingCount() / 10)
        << "the rows came in batches";
    EXPECT_LE(list.TopIndex(), last);
    // Together with the check above, the last row lies within the rows on show. With 3000 rows, 20
    // of them visible and the top at 2980: 2980 <= 2999 and 3000 > 2999.
    EXPECT_GT(list.TopIndex() + list.VisibleRowCount(), last)
        << "rows " << list.TopIndex() << " to " << list.TopIndex() + list.VisibleRowCount() - 1
        << " on show of " << last + 1;
}

}  // namespace
