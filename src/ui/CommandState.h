// TCommandState: the main window's command state, without any window. It
// knows whether a scan runs, whether a stop was asked of it, whether a busy
// command runs the event pump (Remove's reading and deleting, the Backups
// window's reading and Restore), and whether a close of the window waits for
// the outermost command to return; and it works out, in one place, from that
// state and whether the list holds rows, what the Start, Stop and Remove
// buttons and the menu items that wait for the scan show (States).
//
// Its rules:
// - No command starts inside the event pump of a scan or a busy command
//   (MayStart is false then): it would run inside that pump.
// - While a scan runs, Start and Remove are disabled and Stop enabled; once
//   a stop is asked, Start is enabled and Stop disabled at once, though the
//   scan runs on to its next look at its flag. A busy command leaves the
//   buttons as they were. Outside a scan, Remove is enabled when the list
//   holds rows. The menu items that wait for the scan are grayed while
//   either runs.
// - A close of the window while either runs stops the scan and waits: the
//   window goes once the outermost command has returned (CloseDue).
//
// Every change is told to OnChange, once the state has changed; the window
// applies States there.
//
// Error model: nothing here throws but what OnChange and the stop it is
// given throw. The scopes end what they began when an error leaves them,
// so that an error ending a command leaves the state as after its end.
#pragma once

#include <functional>

namespace ui {

// What the window shows of its commands.
struct TCommandStates {
    bool Start = true;
    bool Stop = false;
    bool Remove = false;
    // "&Thorough Scan", "&Ignore List...", "&Backups...".
    bool ScanDependentItems = true;

    bool operator==(const TCommandStates&) const = default;
};

class TCommandState {
public:
    // stopScan: asks the running scan to end at its next look at its flag.
    explicit TCommandState(std::function<void()> stopScan = {});
    TCommandState(const TCommandState&) = delete;
    TCommandState& operator=(const TCommandState&) = delete;

    // Told after every change of the state.
    std::function<void()> OnChange;

    // A scan runs.
    bool IsScanning() const noexcept { return FScans > 0; }
    // A scan or a busy command runs the window's event pump.
    bool Pumping() const noexcept { return IsScanning() || FBusy > 0; }
    // A command may start now: none runs the event pump it would be called
    // from.
    bool MayStart() const noexcept { return !Pumping(); }
    // A stop was asked since the running scan, or busy command, began.
    bool StopAsked() const noexcept { return FStopAsked; }
    // A close of the window waits for the commands on the stack.
    bool CloseDeferred() const noexcept { return FCloseDeferred; }
    // The close that waited may take place now: the outermost command has
    // returned.
    bool CloseDue() const noexcept { return FCloseDeferred && FCommands == 0 && !Pumping(); }
    // Commands of the window on the stack (Start, Remove, Ignore, Backups).
    int Commands() const noexcept { return FCommands; }

    // The buttons and menu items, with rowsPresent telling whether the list
    // holds any row.
    TCommandStates States(bool rowsPresent) const noexcept;

    // The Stop command (also a close, and the program's end, during a
    // scan): the running scan is asked to stop.
    void Stop();
    // A close of the window: false when it may go now; true when it waits
    // (a scan or busy command runs, which is asked to stop).
    bool Close();

    // A command of the window, from its handler's start to its return.
    class TCommand {
    public:
        explicit TCommand(TCommandState& state);
        ~TCommand();
        TCommand(const TCommand&) = delete;
        TCommand& operator=(const TCommand&) = delete;

    private:
        TCommandState& FState;
    };

    // What runs the event pump inside a command.
    enum class TActivity {
        acScan,  // a scan (Start's, and the one that ends Remove)
        acBusy,  // Remove's reading and deleting, the Backups window's work
    };
    // An activity, from its start to its end (an error included). A new
    // activity clears the stop asked before it.
    class TRun {
    public:
        TRun(TCommandState& state, TActivity activity);
        ~TRun();
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

    private:
        TCommandState& FState;
        TActivity FActivity;
    };

private:
    void Changed() const;

    std::function<void()> FStopScan;
    int FCommands = 0;
    int FScans = 0;
    int FBusy = 0;
    bool FStopAsked = false;
    bool FCloseDeferred = false;
};

}  // namespace ui
