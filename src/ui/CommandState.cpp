/*
 * Counts the commands, scans and busy runs on the stack and derives from them what the buttons
 * show. TCommand and TRun raise a count when made and lower it when destroyed, so nested scopes
 * unwind in order. A run ending inside a command leaves FCommands above zero, which holds a
 * waiting close back until that command returns.
 */
#include "ui/CommandState.h"

#include <utility>

namespace ui {

TCommandState::TCommandState(std::function<void()> stopScan) : FStopScan(std::move(stopScan)) {}

TCommandStates TCommandState::States(bool rowsPresent) const noexcept {
    TCommandStates states;
    if (IsScanning()) {
        // Start shows enabled here while MayStart still answers false.
        states.Start = FStopAsked;
        states.Stop = !FStopAsked;
        states.Remove = false;
    } else {
        states.Start = true;
        states.Stop = false;
        states.Remove = rowsPresent;
    }
    states.ScanDependentItems = !Pumping();
    return states;
}

void TCommandState::Stop() {
    FStopAsked = true;
    if (FStopScan) FStopScan();
    Changed();
}

bool TCommandState::Close() {
    if (!Pumping()) return false;
    // Set before Stop, so that the OnChange raised there already sees the waiting close.
    FCloseDeferred = true;
    Stop();
    return true;
}

void TCommandState::Changed() const {
    if (OnChange) OnChange();
}

TCommandState::TCommand::TCommand(TCommandState& state) : FState(state) {
    ++FState.FCommands;
    FState.Changed();
}

TCommandState::TCommand::~TCommand() {
    --FState.FCommands;
    FState.Changed();
}

TCommandState::TRun::TRun(TCommandState& state, TActivity activity)
    : FState(state), FActivity(activity) {
    ++(FActivity == TActivity::acScan ? FState.FScans : FState.FBusy);
    FState.FStopAsked = false;
    FState.Changed();
}

TCommandState::TRun::~TRun() {
    --(FActivity == TActivity::acScan ? FState.FScans : FState.FBusy);
    FState.Changed();
}

}  // namespace ui
