// The main window's command state alone, without a window: what Start, Stop,
// Remove and the menu items that wait for the scan show in each state, and
// its rules (no command inside a pump; a close during a scan stops it and
// waits for the outermost command).
#include "ui/CommandState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ui::TCommandState;
using ui::TCommandStates;
using TActivity = TCommandState::TActivity;

// The scopes a state is made of, held while a case is checked.
struct TStack {
    // Members are destroyed in reverse order, so Runs goes before Commands and an activity always
    // ends inside the command that holds it. Swapping the two fields would end the commands first.
    // The scopes live on the heap, so a growing vector moves only pointers and never a scope.
    std::vector<std::unique_ptr<TCommandState::TCommand>> Commands;
    std::vector<std::unique_ptr<TCommandState::TRun>> Runs;
    void Command(TCommandState& state) {
        Commands.push_back(std::make_unique<TCommandState::TCommand>(state));
    }
    void Run(TCommandState& state, TActivity activity) {
        Runs.push_back(std::make_unique<TCommandState::TRun>(state, activity));
    }
};

// Runs `work` inside a command with an activity, and lets the error it
// throws end both.
void EndedByError(TCommandState& state, TActivity activity) {
    // The run is declared after the command, so unwinding ends the run first and the command
    // second. The error is swallowed here, and the caller then looks at the state with both scopes
    // already gone.
    try {
        const TCommandState::TCommand command(state);
        const TCommandState::TRun run(state, activity);
        throw std::runtime_error("the command's error");
    } catch (const std::runtime_error&) {
    }
}

// Used only in failure messages, where the actual and the expected states are written in the same
// words and can be compared at a glance.
std::string Describe(const TCommandStates& s) {
    return std::string("Start ") + (s.Start ? "on" : "off") + ", Stop " + (s.Stop ? "on" : "off") +
           ", Remove " + (s.Remove ? "on" : "off") + ", menu items " +
           (s.ScanDependentItems ? "on" : "grayed");
}

// A table test: each case gets a fresh state, Make brings it into position, and then States and
// MayStart are compared with the row's expectation.
TEST(CommandStateTest, TheButtonsAndMenuItemsInEachState) {
    struct TCase {
        const char* State;
        // Whatever Make pushes on the stack is still open when the case is checked. Scopes that it
        // keeps as its own locals have ended by then, which is how the "ended" cases are built.
        std::function<void(TCommandState&, TStack&)> Make;
        // The state does not know the list, so the caller passes in whether rows exist. In the
        // table this matters to Remove alone: idle without rows expects it off, idle with rows
        // expects it on.
        bool Rows;
        TCommandStates Expected;  // Start, Stop, Remove, menu items
        // Kept apart from Start because the two can differ: with a stop asked and the scan still
        // running, Start shows on while MayStart is false.
        bool MayStart;
    };
    const auto idle = [](TCommandState&, TStack&) {};
    const auto scanning = [](TCommandState& s, TStack& stack) {
        stack.Command(s);
        stack.Run(s, TActivity::acScan);
    };
    const auto stopAsked = [&](TCommandState& s, TStack& stack) {
        scanning(s, stack);
        s.Stop();
    };
    const auto busy = [](TCommandState& s, TStack& stack) {  // Remove's reading and deleting
        stack.Command(s);
        stack.Run(s, TActivity::acBusy);
    };
    // Two nested commands around one activity must show the same as the single command of `busy`.
    const auto restoring = [](TCommandState& s, TStack& stack) {  // the Backups window's Restore
        stack.Command(s);
        stack.Command(s);
        stack.Run(s, TActivity::acBusy);
    };
    // Close returns true when it has to wait. The scan is still on the stack at the check, so Stop
    // is expected off already, as after a plain stop.
    const auto closeDuringScan = [&](TCommandState& s, TStack& stack) {
        scanning(s, stack);
        EXPECT_TRUE(s.Close());
    };
    const auto closeDuringBusy = [&](TCommandState& s, TStack& stack) {
        busy(s, stack);
        EXPECT_TRUE(s.Close());
    };
    // Both scopes are locals and end on return, so the case is checked after the scan and expects
    // the idle values.
    const auto scanEnded = [](TCommandState& s, TStack&) {
        const TCommandState::TCommand command(s);
        const TCommandState::TRun run(s, TActivity::acScan);
    };
    const auto stoppedScanEnded = [](TCommandState& s, TStack&) {
        const TCommandState::TCommand command(s);
        const TCommandState::TRun run(s, TActivity::acScan);
        s.Stop();
    };
    const auto scanError = [](TCommandState& s, TStack&) { EndedByError(s, TActivity::acScan); };
    const auto busyError = [](TCommandState& s, TStack&) { EndedByError(s, TActivity::acBusy); };
    // The inner braces end the deleting before the scan begins, while the command stays open
    // around both. The expected values are those of any running scan.
    const auto rescanAfterBusy = [](TCommandState& s, TStack& stack) {  // Remove's scan
        stack.Command(s);
        { const TCommandState::TRun deleting(s, TActivity::acBusy); }
        stack.Run(s, TActivity::acScan);
    };
    // The first scan is stopped and ends completely before the second opens. Stop must be on again
    // for the new scan, which shows that the old request is not carried over.
    const auto stopThenNewScan = [&](TCommandState& s, TStack& stack) {
        { stoppedScanEnded(s, stack); }
        stack.Command(s);
        stack.Run(s, TActivity::acScan);
    };
    // A command without a run counts as idle here: the buttons, the menu items and MayStart are
    // all as with nothing open.
    const auto commandWithoutPump = [](TCommandState& s, TStack& stack) {  // Ignore, a box
        stack.Command(s);
    };
    // Start, Stop, Remove, the menu items.
    const std::vector<TCase> cases = {
        {"idle, no rows", idle, false, {true, false, false, true}, true},
        {"idle, rows", idle, true, {true, false, true, true}, true},
        {"scanning, no rows yet", scanning, false, {false, true, false, false}, false},
        {"scanning, rows", scanning, true, {false, true, false, false}, false},
        {"stop asked, the scan still running", stopAsked, true, {true, false, false, false}, false},
        {"Remove reading and deleting", busy, true, {true, false, true, false}, false},
        {"Restore in the Backups window", restoring, true, {true, false, true, false}, false},
        {"Restore, no rows listed", restoring, false, {true, false, false, false}, false},
        {"close deferred during a scan", closeDuringScan, true, {true, false, false, false}, false},
        {"close deferred during Remove", closeDuringBusy, true, {true, false, true, false}, false},
        {"a scan ended, rows", scanEnded, true, {true, false, true, true}, true},
        {"a scan ended, none found", scanEnded, false, {true, false, false, true}, true},
        {"a stopped scan ended", stoppedScanEnded, true, {true, false, true, true}, true},
        {"an error ended the scan, rows", scanError, true, {true, false, true, true}, true},
        {"an error ended the scan, none", scanError, false, {true, false, false, true}, true},
        {"an error ended Remove's deleting", busyError, true, {true, false, true, true}, true},
        {"Remove's scan after its deleting",
         rescanAfterBusy,
         true,
         {false, true, false, false},
         false},
        {"a new scan after a stopped one",
         stopThenNewScan,
         true,
         {false, true, false, false},
         false},
        {"a command that runs no pump", commandWithoutPump, true, {true, false, true, true}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.State) + (c.Rows ? ", rows listed" : ", no rows"));
        int stops = 0;
        TCommandState state([&] { ++stops; });
        // Declared after the state, so the scopes that refer to the state are destroyed while it
        // still exists.
        TStack stack;
        c.Make(state, stack);
        const TCommandStates states = state.States(c.Rows);
        EXPECT_EQ(states, c.Expected) << Describe(states) << "; expected " << Describe(c.Expected);
        EXPECT_EQ(state.MayStart(), c.MayStart);
    }
}

TEST(CommandStateTest, StopAndCloseReachTheScanAndEveryChangeIsTold) {
    int stops = 0, changes = 0;
    TCommandState state([&] { ++stops; });
    state.OnChange = [&] { ++changes; };
    // With nothing running, Close returns false and leaves the stop callback uncalled, as the
    // count of 0 below confirms.
    EXPECT_FALSE(state.Close()) << "nothing runs: the window may go now";
    EXPECT_EQ(stops, 0);
    {
        const TCommandState::TCommand command(state);
        const TCommandState::TRun run(state, TActivity::acScan);
        // Opening the command and the run makes two changes. Stop adds the third, and closing both
        // scopes adds two more, which gives the 5 expected after the block.
        EXPECT_EQ(changes, 2);
        state.Stop();
        EXPECT_EQ(stops, 1) << "Stop reaches the scan";
        EXPECT_TRUE(state.StopAsked());
        EXPECT_EQ(changes, 3) << "the buttons follow the stop at once";
    }
    EXPECT_EQ(changes, 5);
    {
        // The same state is used again on purpose: a stop was asked in the block above, and a
        // fresh state could not show that it is forgotten.
        const TCommandState::TCommand command(state);
        const TCommandState::TRun run(state, TActivity::acBusy);
        EXPECT_FALSE(state.StopAsked()) << "a new activity starts without the old stop";
    }
}

// A close while a scan runs inside a command inside another (the Backups
// window's Restore inside its command): it stops the scan, and is due once
// the outermost command has returned, not before.
TEST(CommandStateTest, ACloseDuringAScanWaitsForTheOutermostCommand) {
    int stops = 0;
    TCommandState state([&] { ++stops; });
    {
        // Each pair of braces ends one scope, and CloseDue is asked after each: false after the
        // run, false after the inner command, true only after the outer one.
        const TCommandState::TCommand outer(state);
        {
            const TCommandState::TCommand inner(state);
            {
                const TCommandState::TRun run(state, TActivity::acScan);
                EXPECT_TRUE(state.Close());
                EXPECT_EQ(stops, 1) << "the close stopped the scan";
                EXPECT_TRUE(state.CloseDeferred());
                EXPECT_FALSE(state.CloseDue()) << "not while the scan runs";
            }
            EXPECT_FALSE(state.CloseDue()) << "the scan returned, its command not";
        }
        EXPECT_FALSE(state.CloseDue()) << "the outer command still runs";
    }
    EXPECT_TRUE(state.CloseDue()) << "the outermost command returned";
}

}  // namespace
