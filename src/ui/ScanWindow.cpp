#include "ui/ScanWindow.h"

#include <exception>
#include <utility>

#include "ui/MessageTexts.h"
#include "ui/Texts.h"

namespace ui {

namespace {

// A new row scrolls the list as by this many pixels down: one row at 96 dpi.
constexpr int kFollowPixels = 10;

}  // namespace

TScanWindow::TScanWindow(win32::TApplication& app, const win32::TWindow& window,
                         TScanWindowParts parts, scan::TRegistryScan& scan,
                         std::function<void()> destroyWindow)
    : FApp(app),
      FWindow(window),
      FParts(parts),
      FDestroyWindow(std::move(destroyWindow)),
      FScan(scan),
      FCommands([this] { FScan.Stop(); }),
      FPump(
          SystemClock, [this] { return FApp.ProcessMessages(); },
          [this](const std::wstring& text) { FParts.StatusBar->SetText(text); },
          [this] {
              FFindings.Show();
              ::UpdateWindow(FParts.List->Handle());  // drawn here, at the cost of the rows
          }) {
    FApp.SetModalObserver(&FPump);
    FCommands.OnChange = [this] { ApplyStates(); };
}

TScanWindow::~TScanWindow() {
    if (FApp.ModalObserver() == &FPump) FApp.SetModalObserver(nullptr);
}

bool TScanWindow::ShowNow() const { return !FPump.Settings().Throttle || !FCommands.Pumping(); }

void TScanWindow::FollowScan() {
    if (FScanShown || !FCommands.Pumping()) return;
    FScanShown = true;
    FTaskbar->SetProgress(win32::TTaskbarProgress::tpIndeterminate);
}

void TScanWindow::ApplyStates() {
    const TCommandStates states = States();
    if (FApplied != states) {
        // Made before the buttons when the window is: nothing to apply yet.
        if (FParts.Start->Handle() == nullptr) return;
        FParts.Start->Enable(states.Start);
        FParts.Stop->Enable(states.Stop);
        FParts.Remove->Enable(states.Remove);
        FApplied = states;
    }
    if (OnStates) OnStates(states);
}

void TScanWindow::AttachList() {
    FFindings.Attach(*FParts.List);
    FParts.List->CanSort = [this] { return !FCommands.Pumping(); };
}

void TScanWindow::ClearFindings() {
    FollowScan();  // a scan's first call
    FFindings.Clear();
    ApplyStates();
}

// While a scan runs with the pump throttled, the list control takes new
// rows and scrolling when the pump runs and when the command ends.
void TScanWindow::AddFinding(scan::TFinding finding) {
    FollowScan();
    const bool showNow = ShowNow();
    FFindings.Add(std::move(finding), showNow);
    FFindings.Scroll(0, kFollowPixels, showNow);
    if (FFindings.Count() == 1) ApplyStates();  // the first row: Remove may follow
}

bool TScanWindow::IsFindingSelected(size_t index) const { return FFindings.IsSelected(index); }

size_t TScanWindow::SelectedFindingCount() const { return FFindings.SelectedCount(); }

void TScanWindow::SetStatusText(const base::TMessage& status) {
    FollowScan();
    if (!FStatus || *FStatus != status) {
        FStatusText = MessageText(status);
        FStatus = status;
    }
    FPump.SetStatusText(FStatusText);
}

void TScanWindow::ClearDetails() {
    for (const win32::TEdit* field : FParts.Details) field->SetText(L"");
    FParts.StatusBar->SetText(L"", kReasonPart);
}

void TScanWindow::RunScan() {
    const TCommandState::TRun run(FCommands, TCommandState::TActivity::acScan);
    FScan.Start();
}

void TScanWindow::BeginBusy() { FBusyRun.emplace(FCommands, TCommandState::TActivity::acBusy); }

void TScanWindow::EndBusy() noexcept { FBusyRun.reset(); }

void TScanWindow::Rescan() {
    ClearDetails();
    RunScan();
}

bool TScanWindow::ShowMessage(scan::TMessageKind kind, const base::TMessage& message) {
    FFindings.Show();
    FPump.ShowStatus();  // the box may stay a while: the status line is up to date under it
    const HWND owner = FWindow.Handle();
    if (kind == scan::TMessageKind::mkError ||
        (kind == scan::TMessageKind::mkInformation && !FCommands.Pumping()))
        FTaskbar->Flash();
    const std::wstring text = MessageText(message);
    switch (kind) {
    case scan::TMessageKind::mkInformation:
        FApp.MessageBox(owner, text, Text(IDS_BOX_INFORMATION), MB_ICONINFORMATION | MB_OK);
        return true;
    case scan::TMessageKind::mkWarning:
        return FApp.MessageBox(owner, text, Text(IDS_BOX_WARNING), MB_ICONWARNING | MB_YESNO) ==
               IDYES;
    case scan::TMessageKind::mkError:
        FApp.MessageBox(owner, text, Text(IDS_BOX_ERROR), MB_ICONERROR | MB_OK);
        return true;
    }
    return true;
}

bool TScanWindow::ProcessMessages() {
    FollowScan();
    const bool ran = FPump.Pump();
    // The program is ending: the scan ends too.
    if (FApp.QuitSeen() && FCommands.Pumping() && !FCommands.StopAsked()) FCommands.Stop();
    return ran;
}

void TScanWindow::CommandBegins() {
    if (!FCommands.Pumping()) FPump.Reset();
}

void TScanWindow::CommandEnds(bool byError) {
    FFindings.Show();
    FPump.ShowStatus();
    if (FScanShown && !FCommands.Pumping()) {
        FScanShown = false;
        FTaskbar->SetProgress(win32::TTaskbarProgress::tpNone);
    }
    if (byError) FTaskbar->Flash();
    if (FCommands.CloseDue() && FWindow.Handle() != nullptr) FDestroyWindow();
}

TCommandScope::TCommandScope(TScanWindow& window)
    : FWindow(window), FErrorsInFlight(std::uncaught_exceptions()) {
    FCommand.emplace(FWindow.Commands());
    FWindow.CommandBegins();
}

TCommandScope::~TCommandScope() {
    FCommand.reset();
    FWindow.CommandEnds(std::uncaught_exceptions() > FErrorsInFlight);
}

}  // namespace ui
