// TScanWindow: what the scan and the Remove command see of the main window:
// the sink the scan lists into (scan::IScanWindow: the findings list, the
// status line, the message boxes and the throttled event pump), the list as
// Remove reads it (scan::IListedFindings), and Remove's steps
// (removal::IRemoveSteps). It owns the window's command state
// (ui/CommandState.h) and applies its answers to the Start, Stop and Remove
// buttons after every change of that state and of the rows, and hands them
// to OnStates for the menu.
//
// A command (Start, Remove, Ignore, the Backups window) runs inside a
// TCommandScope; its scan runs through RunScan. A close asked for while a
// scan or busy command runs only stops it: the window goes once the
// outermost command has returned, so that nothing the scan uses is freed
// while it runs.
//
// The list follows each new row (as by ten pixels down, one row at 96
// dpi), at once or, during a throttled scan, when the pump runs.
//
// The window's taskbar button shows progress of unknown length from the
// first call on the window of a scan, or of Remove's reading and deleting, until the command
// that ran it has returned, however it ended (done, stopped, or ended by an
// error).
// The button flashes, when the window is not in front, for an error that
// ends a command, for an error box, and for an information box outside a
// scan (the values Remove left unchanged).
//
// The scan's outcomes are worded here (ui/MessageTexts.h). The scan names
// its status once for every value it reads, mostly the same as before: a
// status is worded only when it differs from the last one.
//
// Errors: none of its own; what the controls, the pump and the message boxes
// raise passes through.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "removal/remove_command.h"
#include "scan/listed_findings.h"
#include "scan/registry_scan.h"
#include "scan/scan_window.h"
#include "ui/CommandState.h"
#include "ui/FindingsList.h"
#include "ui/GlyphButton.h"
#include "ui/ThrottledPump.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/taskbar.h"
#include "win32/window.h"

namespace ui {

// The status bar's second part, where the focused row's reason shows; the
// first holds the scan's text.
constexpr int kReasonPart = 1;

// The window's parts the adapter works on; they outlive it.
struct TScanWindowParts {
    TFindingsView* List;
    const win32::TStatusBar* StatusBar;
    const TGlyphButton *Start, *Stop, *Remove;
    std::array<const win32::TEdit*, 4> Details;
};

class TScanWindow final : public scan::IScanWindow,
                          public scan::IListedFindings,
                          public removal::IRemoveSteps {
public:
    // window: the owner of the boxes; scan: the scan that runs on this
    // window (made after it); destroyWindow: the close that waited for the
    // commands.
    TScanWindow(win32::TApplication& app, const win32::TWindow& window, TScanWindowParts parts,
                scan::TRegistryScan& scan, std::function<void()> destroyWindow);
    ~TScanWindow() override;
    TScanWindow(const TScanWindow&) = delete;
    TScanWindow& operator=(const TScanWindow&) = delete;

    // The list control is made: the rows go to it, and it sorts on a
    // header click while no scan or busy command runs.
    void AttachList();

    // scan::IScanWindow.
    void ClearFindings() override;
    void AddFinding(scan::TFinding finding) override;
    void SetStatusText(const base::TMessage& status) override;
    bool ShowMessage(scan::TMessageKind kind, const base::TMessage& message) override;
    bool ProcessMessages() override;

    // scan::IListedFindings.
    size_t FindingCount() const override { return FFindings.Count(); }
    const scan::TFinding& FindingAt(size_t index) const override { return FFindings.At(index); }
    bool IsFindingSelected(size_t index) const override;
    size_t SelectedFindingCount() const override;

    // removal::IRemoveSteps.
    void BeginBusy() override;
    void EndBusy() noexcept override;
    bool StopAsked() const override { return FCommands.StopAsked(); }
    void Rescan() override;

    // The four detail fields and the reason beside the status line, emptied
    // (by Start, by the scan that ends Remove, by Ignore).
    void ClearDetails();
    // A scan inside the command that runs: the list emptied, then filled.
    void RunScan();

    // The command state, and what it answers for the rows listed now.
    TCommandState& Commands() noexcept { return FCommands; }
    const TCommandState& Commands() const noexcept { return FCommands; }
    TCommandStates States() const noexcept { return FCommands.States(FFindings.Count() > 0); }
    // Told the states after every change, once the buttons show them.
    std::function<void(const TCommandStates&)> OnStates;
    // The rows changed outside the scan's sink (Ignore took some out): the
    // buttons follow.
    void RowsChanged() { ApplyStates(); }

    // Every message of the main window, before the window handles it: the
    // system's taskbar button follows the window.
    void WindowMessage(UINT message) { FSystemTaskbar.WindowMessage(FWindow.Handle(), message); }
    // The button the window's progress and flashes go to (nullptr: the
    // system's); it must outlive every command run on the window.
    void SetTaskbarButton(win32::ITaskbarButton* button) noexcept {
        FTaskbar = button != nullptr ? button : &FSystemTaskbar;
    }
    const win32::TTaskbarButton& SystemTaskbar() const noexcept { return FSystemTaskbar; }

    // A close of the window: true when it has to wait for the commands
    // (the scan is told to stop); false when the window may go now.
    bool DeferClose() { return FCommands.Close(); }
    bool CloseRequested() const noexcept { return FCommands.CloseDeferred(); }

    // A command begins, and ends (byError: an error ends it): one begun
    // outside a pump starts the pump afresh; at each end the last rows and status text
    // show, the taskbar button leaves the progress once nothing pumps (and
    // flashes for an error), and a close that waited takes place once the
    // outermost has returned. TCommandScope calls them.
    void CommandBegins();
    void CommandEnds(bool byError);

    TFindingsList& Findings() noexcept { return FFindings; }
    const TFindingsList& Findings() const noexcept { return FFindings; }
    void SetPumpSettings(TPumpSettings settings) noexcept { FPump.SetSettings(settings); }
    const TPumpStats& PumpStats() const noexcept { return FPump.Stats(); }
    void ResetPumpStats() noexcept { FPump.ResetStats(); }
    const TThrottledPump& Pump() const noexcept { return FPump; }

private:
    // Rows and scrolling go to the list at once unless a throttled scan runs.
    bool ShowNow() const;
    // A scan or busy command is running: the taskbar button shows it.
    void FollowScan();
    // The command state's answers, to the buttons (when they changed) and
    // to OnStates.
    void ApplyStates();

    win32::TApplication& FApp;
    const win32::TWindow& FWindow;
    TScanWindowParts FParts;
    std::function<void()> FDestroyWindow;
    scan::TRegistryScan& FScan;
    TCommandState FCommands;
    std::optional<TCommandState::TRun> FBusyRun;  // Remove's, between BeginBusy and EndBusy
    std::optional<TCommandStates> FApplied;       // what the buttons show
    TFindingsList FFindings;
    TThrottledPump FPump;
    win32::TTaskbarButton FSystemTaskbar;
    win32::ITaskbarButton* FTaskbar = &FSystemTaskbar;
    bool FScanShown = false;                // the button shows the running scan
    std::optional<base::TMessage> FStatus;  // the last status, worded as FStatusText
    std::wstring FStatusText;
};

// Runs around each command of the main window (Start, Remove, Ignore, the
// Backups window with its Restore, which pumps as Remove does), an error
// included: TScanWindow::CommandBegins and CommandEnds, and the command
// state's count of the commands on the stack.
class TCommandScope {
public:
    explicit TCommandScope(TScanWindow& window);
    ~TCommandScope();
    TCommandScope(const TCommandScope&) = delete;
    TCommandScope& operator=(const TCommandScope&) = delete;

private:
    TScanWindow& FWindow;
    int FErrorsInFlight;  // before the command; more at its end: an error ends it
    std::optional<TCommandState::TCommand> FCommand;
};

}  // namespace ui
