// TScanWindow: what the scan and the Remove command see of the main window
// (scan::IScanWindow): the findings list, the status line, the three
// command buttons, the detail fields, the message boxes and the throttled
// event pump.
//
// A command (Start, Remove) runs inside a TCommandScope. A close asked for
// while a scan is on the stack only stops the scan: the window goes once
// the outermost command has returned, so that nothing the scan uses is
// freed while it runs.
//
// The window's taskbar button shows progress of unknown length from the
// first call on the window of a scan, or of Remove's reading and deleting,
// until the command that ran it has returned, however it ended (done,
// stopped, or ended by an error).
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

#include "scan/registry_scan.h"
#include "scan/scan_window.h"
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

class TScanWindow final : public scan::IScanWindow {
public:
    // window: the owner of the boxes; scan: the scan that runs on this
    // window (made after it); destroyWindow: the close that waited for the
    // scan.
    TScanWindow(win32::TApplication& app, const win32::TWindow& window, TScanWindowParts parts,
                scan::TRegistryScan& scan, std::function<void()> destroyWindow);
    ~TScanWindow() override;
    TScanWindow(const TScanWindow&) = delete;
    TScanWindow& operator=(const TScanWindow&) = delete;

    // The list control is made: the rows go to it, and it sorts on a
    // header click while no scan runs.
    void AttachList();

    // scan::IScanWindow.
    void ClearFindings() override;
    void AddFinding(scan::TFinding finding) override;
    void ScrollFindings(int dx, int dy) override;
    size_t FindingCount() const override { return FFindings.Count(); }
    const scan::TFinding& FindingAt(size_t index) const override { return FFindings.At(index); }
    bool IsFindingSelected(size_t index) const override;
    size_t SelectedFindingCount() const override;
    void SetStatusText(const base::TMessage& status) override;
    void EnableButton(scan::TCommandButton button, bool enabled) override;
    void ClearDetails() override;
    bool ShowMessage(scan::TMessageKind kind, const base::TMessage& message) override;
    bool ProcessMessages() override;

    // Every message of the main window, before the window handles it: the
    // system's taskbar button follows the window.
    void WindowMessage(UINT message) { FSystemTaskbar.WindowMessage(FWindow.Handle(), message); }
    // The button the window's progress and flashes go to (nullptr: the
    // system's); it must outlive every command run on the window.
    void SetTaskbarButton(win32::ITaskbarButton* button) noexcept {
        FTaskbar = button != nullptr ? button : &FSystemTaskbar;
    }
    const win32::TTaskbarButton& SystemTaskbar() const noexcept { return FSystemTaskbar; }

    // A close of the window: true when it has to wait for the scan (which
    // is told to stop); false when the window may go now.
    bool DeferClose();
    bool CloseRequested() const noexcept { return FCloseRequested; }

    TFindingsList& Findings() noexcept { return FFindings; }
    const TFindingsList& Findings() const noexcept { return FFindings; }
    void SetPumpSettings(TPumpSettings settings) noexcept { FPump.SetSettings(settings); }
    const TPumpStats& PumpStats() const noexcept { return FPump.Stats(); }
    void ResetPumpStats() noexcept { FPump.ResetStats(); }
    const TThrottledPump& Pump() const noexcept { return FPump; }

private:
    friend class TCommandScope;
    // Rows and scrolling go to the list at once unless a throttled scan runs.
    bool ShowNow() const;
    // A scan is running: the taskbar button shows it, from the first call.
    void FollowScan();

    win32::TApplication& FApp;
    const win32::TWindow& FWindow;
    TScanWindowParts FParts;
    std::function<void()> FDestroyWindow;
    scan::TRegistryScan& FScan;
    TFindingsList FFindings;
    TThrottledPump FPump;
    bool FCloseRequested = false;
    win32::TTaskbarButton FSystemTaskbar;
    win32::ITaskbarButton* FTaskbar = &FSystemTaskbar;
    int FCommands = 0;                      // TCommandScope on the stack
    bool FScanShown = false;                // the button shows the running scan
    std::optional<base::TMessage> FStatus;  // the last status, worded as FStatusText
    std::wstring FStatusText;
};

// Runs around Start and Remove (and the Backups window with its Restore,
// which pumps as Remove does): the outermost command starts the pump
// afresh; once it returns (an error included), the last rows and status text
// show, the taskbar button leaves the scan's progress (and flashes when an
// error ends the command) and, once the outermost one returns, a close that
// came during the scan takes place.
class TCommandScope {
public:
    explicit TCommandScope(TScanWindow& window);
    ~TCommandScope();
    TCommandScope(const TCommandScope&) = delete;
    TCommandScope& operator=(const TCommandScope&) = delete;

private:
    TScanWindow& FWindow;
    int FErrorsInFlight;  // before the command; more at its end: an error ends it
};

}  // namespace ui
