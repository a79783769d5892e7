#include "ui/ScanWindow.h"

#include <exception>
#include <utility>

#include "ui/MessageTexts.h"
#include "ui/Texts.h"

namespace ui {

TScanWindow::TScanWindow(win32::TApplication& app, const win32::TWindow& window,
                         TScanWindowParts parts, scan::TRegistryScan& scan,
                         std::function<void()> destroyWindow)
    : FApp(app),
      FWindow(window),
      FParts(parts),
      FDestroyWindow(std::move(destroyWindow)),
      FScan(scan),
      FPump(
          SystemClock, [this] { return FApp.ProcessMessages(); },
          [this](const std::wstring& text) { FParts.StatusBar->SetText(text); },
          [this] {
              FFindings.Show();
              ::UpdateWindow(FParts.List->Handle());  // drawn here, at the cost of the rows
          }) {
    FApp.SetModalObserver(&FPump);
}

TScanWindow::~TScanWindow() {
    if (FApp.ModalObserver() == &FPump) FApp.SetModalObserver(nullptr);
}

bool TScanWindow::ShowNow() const { return !FPump.Settings().Throttle || !FScan.IsScanning(); }

void TScanWindow::FollowScan() {
    if (FScanShown || !FScan.IsScanning()) return;
    FScanShown = true;
    FTaskbar->SetProgress(win32::TTaskbarProgress::tpIndeterminate);
}

void TScanWindow::AttachList() {
    FFindings.Attach(*FParts.List);
    FParts.List->CanSort = [this] { return !FScan.IsScanning(); };
}

void TScanWindow::ClearFindings() { FFindings.Clear(); }

// While a scan runs with the pump throttled, the list control takes new
// rows and scrolling when the pump runs and when the command ends.
void TScanWindow::AddFinding(scan::TFinding finding) {
    FollowScan();
    FFindings.Add(std::move(finding), ShowNow());
}

void TScanWindow::ScrollFindings(int dx, int dy) { FFindings.Scroll(dx, dy, ShowNow()); }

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

void TScanWindow::EnableButton(scan::TCommandButton button, bool enabled) {
    FollowScan();  // the scan's first call: Stop enabled
    switch (button) {
    case scan::TCommandButton::cbStart: FParts.Start->Enable(enabled); break;
    case scan::TCommandButton::cbStop: FParts.Stop->Enable(enabled); break;
    case scan::TCommandButton::cbRemove: FParts.Remove->Enable(enabled); break;
    }
}

void TScanWindow::ClearDetails() {
    for (const win32::TEdit* field : FParts.Details) field->SetText(L"");
    FParts.StatusBar->SetText(L"", kReasonPart);
}

bool TScanWindow::ShowMessage(scan::TMessageKind kind, const base::TMessage& message) {
    FFindings.Show();
    FPump.ShowStatus();  // the box may stay a while: the status line is up to date under it
    const HWND owner = FWindow.Handle();
    if (kind == scan::TMessageKind::mkError ||
        (kind == scan::TMessageKind::mkInformation && !FScan.IsScanning()))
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
    if (FApp.QuitSeen() && FScan.IsScanning() && !FScan.StopRequested()) FScan.Stop();
    return ran;
}

bool TScanWindow::DeferClose() {
    if (!FScan.IsScanning()) return false;
    FCloseRequested = true;
    FScan.Stop();
    return true;
}

TCommandScope::TCommandScope(TScanWindow& window)
    : FWindow(window), FErrorsInFlight(std::uncaught_exceptions()) {
    ++FWindow.FCommands;
    if (!FWindow.FScan.IsScanning()) FWindow.FPump.Reset();
}

TCommandScope::~TCommandScope() {
    --FWindow.FCommands;
    FWindow.FFindings.Show();
    FWindow.FPump.ShowStatus();
    if (FWindow.FScanShown && !FWindow.FScan.IsScanning()) {
        FWindow.FScanShown = false;
        FWindow.FTaskbar->SetProgress(win32::TTaskbarProgress::tpNone);
    }
    if (std::uncaught_exceptions() > FErrorsInFlight) FWindow.FTaskbar->Flash();
    if (FWindow.FCloseRequested && FWindow.FCommands == 0 && !FWindow.FScan.IsScanning() &&
        FWindow.FWindow.Handle() != nullptr)
        FWindow.FDestroyWindow();
}

}  // namespace ui
