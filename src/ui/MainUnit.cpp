/*
 * Builds the main window, places its parts and turns clicks, keys and selection changes into
 * scans, removals and dialogs. The constructor binds the handlers before a window exists; Create
 * then makes the menu and the window, and CreateControls fills it through the same members the
 * handlers use. FScanWindow holds the state the commands share: Start, Remove and the dialogs that
 * wait for a scan ask it first whether they may start, and closing goes through it too. The menu
 * and the mouse relays are detached while the members still live.
 */
#include "ui/MainUnit.h"

#include <algorithm>
#include <utility>

#include "removal/remove_command.h"
#include "ui/AboutUnit.h"
#include "ui/BackupsUnit.h"
#include "ui/IgnoreListUnit.h"
#include "ui/Resource.h"
#include "ui/MainLayout.h"
#include "ui/MainMenu.h"
#include "ui/MessageTexts.h"
#include "ui/Texts.h"
#include "win32/dpi.h"

namespace ui {

using namespace main_layout;

// FScanWindow is declared before FScan, so it is handed a reference to a scan not yet constructed:
// its constructor may keep the reference but not use it. The controls it points to are declared
// earlier still and already exist as objects, though without windows. The callback is how a
// deferred close ends the window.
TMainForm::TMainForm(win32::TApplication& app, std::wstring ignoreListPath,
                     const scan::TRegistryApi& registryApi)
    : TForm(app),
      FRegistry(registryApi),
      FScanWindow(app, *this,
                  {&EnhListView1,
                   &StatusBar1,
                   &StartBtn,
                   &StopBtn,
                   &RemoveBtn,
                   {&Edit1, &Edit2, &Edit3, &Edit4}},
                  FScan, [this] { DestroyHandle(); }),
      FScan(FRegistry, FScanWindow, FServices),
      FIgnoreCommands(app, *this, FScanWindow, FScan, std::move(ignoreListPath)) {
    BindEvents();
}

// The window goes while the members still live: FormDestroying uses FToolTip and FRegistry, and
// once this body is left a base destructor no longer reaches the overrides of this class.
TMainForm::~TMainForm() { DestroyHandle(); }

void TMainForm::Create() {
    MainMenu1 = CreateMainMenu();
    win32::TFormParams params;
    params.ClassName = kMainClassName;
    params.Caption = L"Orvane";
    params.Style = kStyle;
    params.Size = kOuterSize;
    params.Menu = MainMenu1.get();
    params.IconId = IDI_ORVANE;
    params.WindowIcon = true;
    CreateForm(params);
}

void TMainForm::Show(int showCommand) {
    ::ShowWindow(Handle(), showCommand);
    ::UpdateWindow(Handle());
    ::SetFocus(EnhListView1.Handle());
}

void TMainForm::CreateControls() {
    const HWND self = Handle();
    StatusBar1 = win32::TStatusBar::Create(self, idStatusBar1);

    // Panel2 holds the list, Panel1 the strip below it, in which Panel4 carries the buttons and
    // Panel3 the details. Parents are created before their children, which need the handle.
    Panel2.Create(self, false);
    Panel1.Create(self, true);
    Panel4.Create(Panel1.Handle(), false);
    Panel3.Create(Panel1.Handle(), false);
    Panel3.AddBevel(win32::TBevel{win32::TBevelShape::bsLeftLine, RECT{8, 8, 8 + 9, 8 + 89}});

    EnhListView1.Create(Panel2.Handle(), idEnhListView1, LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    // LVS_EX_GRIDLINES is in the mask but not in the value, so the grid starts off, in step with
    // FShowGrid.
    EnhListView1.SetExtendedStyle(kListExtendedStyles | LVS_EX_GRIDLINES | LVS_EX_INFOTIP,
                                  kListExtendedStyles | LVS_EX_INFOTIP);
    EnhListView1.Room = RoomFor;
    FScanWindow.AttachList();  // the columns and the rows

    FToolTip = win32::TToolTip::Create(self);
    FToolTip.AddTool(self, EnhListView1.Handle(), Text(IDS_LIST_HINT));
    FApp.AddMouseRelay(EnhListView1.Handle(), FToolTip.Handle());

    StartBtn.Create(Panel4.Handle(), idStartBtn, Text(IDS_START), BS_DEFPUSHBUTTON);
    StopBtn.Create(Panel4.Handle(), idStopBtn, Text(IDS_STOP), WS_DISABLED);
    RemoveBtn.Create(Panel4.Handle(), idRemoveBtn, Text(IDS_REMOVE), WS_DISABLED);

    win32::TLabel* labels[] = {&Label1, &Label2, &Label3, &Label4};
    win32::TEdit* fields[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    // Row i pairs a label, a field and kDetailRows[i]; the ids are counted up from idLabel1 and
    // idEdit1, so each set of four must be consecutive.
    for (int i = 0; i < 4; ++i) {
        labels[i]->Create(Panel3.Handle(), idLabel1 + i, Text(kDetailRows[i].Caption));
        *fields[i] = win32::TEdit::Create(Panel3.Handle(), idEdit1 + i, L"", ES_READONLY);
    }
}

void TMainForm::ApplyDpi(UINT oldDpi) {
    const UINT dpi = Dpi();
    SetFontOfChildren();
    FToolTip.SetFont(Font());

    StartBtn.SetGlyph(TGlyphKind::gkCheck, dpi);
    StopBtn.SetGlyph(TGlyphKind::gkCross, dpi);
    RemoveBtn.SetGlyph(TGlyphKind::gkDoubleCheck, dpi);

    EnhListView1.ScaleColumns(oldDpi, dpi);
}

// Follows the outer window width less `reduction`, reckoned in unscaled units and scaled back at
// the end. A window 1200 pixels wide at 144 DPI is 800 units; a reduction of 300 leaves 500, or
// 750 pixels, unless kFieldMinimum is larger.
int TMainForm::FieldWidth(int reduction) const {
    RECT outer{};
    ::GetWindowRect(Handle(), &outer);
    const int width = win32::Unscale(outer.right - outer.left, Dpi());
    return win32::Scale(std::max(kFieldMinimum, width - reduction), Dpi());
}

void TMainForm::Layout() {
    const UINT dpi = Dpi();
    const auto s = [dpi](int n) { return win32::Scale(n, dpi); };
    RECT client{};
    ::GetClientRect(Handle(), &client);
    // The status bar is resized first, because its height is measured below.
    StatusBar1.Resize();
    StatusBar1.SetTwoParts(
        std::min(static_cast<int>(client.right),
                 std::max(s(kStatusFirstMinimum), static_cast<int>(client.right) * 2 / 5)));
    RECT status{};
    ::GetWindowRect(StatusBar1.Handle(), &status);
    const int statusHeight = status.bottom - status.top;
    const int panel1Height = s(kPanel1Height);
    // A client height of 600 with a status bar of 24 and a panel of 120 leaves 456 for the list; a
    // window too low for both gives 0 rather than a negative height.
    const int top = std::max(0, static_cast<int>(client.bottom) - statusHeight - panel1Height);
    win32::TControl(Panel2.Handle()).SetBounds(0, 0, client.right, top);
    EnhListView1.SetBounds(0, 0, client.right, top);
    win32::TControl(Panel1.Handle()).SetBounds(0, top, client.right, panel1Height);

    // The buttons share the width the widest text needs; Panel4 widens with
    // them and the details panel gives up that much.
    const TGlyphButton* buttons[] = {&StartBtn, &StopBtn, &RemoveBtn};
    int buttonWidth = 0;
    for (const TGlyphButton* button : buttons)
        buttonWidth = std::max(buttonWidth, RoomFor(kButtonSize.cx, button->NeededWidth(dpi), dpi));
    const int widening = buttonWidth - s(kButtonSize.cx);
    const int panel4Width = s(kPanel4Width) + widening;
    const int border = Panel1.BorderWidth();
    const int inner = panel1Height - 2 * border;
    // With a client width of 800, a border of 2 and Panel4 at 130, Panel3 gets 800 - 4 - 130 =
    // 666. Widening is taken from it, down to 0.
    const int panel3Width = std::max(0, static_cast<int>(client.right) - 2 * border - panel4Width);
    win32::TControl(Panel4.Handle()).SetBounds(border, border, panel4Width, inner);
    win32::TControl(Panel3.Handle()).SetBounds(border + panel4Width, border, panel3Width, inner);
    for (int i = 0; i < 3; ++i)
        buttons[i]->SetBounds(s(kButtonLeft), s(kButtonTops[i]), buttonWidth, s(kButtonSize.cy));

    // A label longer than its place pushes its field right; the field keeps
    // its width where the panel has room for it, else ends where the wide
    // fields end (down to its minimum width).
    const win32::TLabel* labels[] = {&Label1, &Label2, &Label3, &Label4};
    const win32::TEdit* fields[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (int i = 0; i < 4; ++i) {
        const TDetailRow& row = kDetailRows[i];
        const SIZE text = labels[i]->TextSize();
        labels[i]->SetBounds(s(row.Label.x), s(row.Label.y), text.cx, text.cy);
        const int left =
            s(row.Label.x) + RoomFor(row.Field.x - row.Label.x, text.cx + s(kLabelGap), dpi);
        int width = FieldWidth(row.Reduction);
        // The cap applies only when the field was pushed or the buttons were widened. With Panel3
        // at 500, left at 120 and an end margin of 10, the width is cut to 370 pixels if it was
        // more.
        if (left > s(row.Field.x) || widening > 0)
            width = std::max(s(kFieldMinimum),
                             std::min(width, panel3Width - left - s(kFieldEndMargin)));
        fields[i]->SetBounds(left, s(row.Field.y), width, s(kFieldHeight));
    }
}

// ---- handlers ----

void TMainForm::FormCreate() {
    FRegistry.SetRootKey(HKEY_CURRENT_USER);  // nothing open
}

void TMainForm::FormDestroy() { FRegistry.CloseKey(); }

// The fields have their widths from Layout; the panel is drawn again whole.
void TMainForm::FormResize() {
    ::RedrawWindow(Panel3.Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Start, Remove and the windows the menu opens do nothing when pressed
// inside the event pump of a scan or of a busy command.
void TMainForm::StartBtnClick() {
    if (!FScanWindow.Commands().MayStart()) return;
    // Taken after the MayStart check and held until the handler returns, so the scan's whole event
    // pump runs inside it.
    const TCommandScope scope(FScanWindow);
    FIgnoreCommands.PrepareScan(true);
    FScanWindow.ClearDetails();
    FScanWindow.RunScan();
}

// Has no MayStart check, since it must work inside the event pump of the very scan it stops.
void TMainForm::StopBtnClick() { FScanWindow.Commands().Stop(); }

void TMainForm::RemoveBtnClick() {
    if (!FScanWindow.Commands().MayStart()) return;
    const TCommandScope scope(FScanWindow);
    FIgnoreCommands.PrepareScan(false);  // for the scan that ends it
    removal::TRemoveCommand(FRegistry, FScanWindow, FScanWindow, FScanWindow).Execute();
}

void TMainForm::EnhListView1SelectItem(size_t index) {
    // A row past the end, as in an empty list, leaves the fields and the status line as they were.
    if (index >= FScanWindow.Findings().Count()) return;
    const TFindingsList& findings = FScanWindow.Findings();
    const scan::TFinding& finding = findings.At(index);
    const win32::TEdit* fields[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (size_t column = 0; column < 4; ++column)
        fields[column]->SetText(findings.CellText(finding, column));
    // Why it is listed, for the keyboard as for the mouse (an infotip shows
    // only on hover).
    const std::optional<base::TMessage> reason = scan::ReasonMessage(finding.Reason);
    // Without a reason the part is set to empty text, or the previous row's reason would stay.
    StatusBar1.SetText(reason ? MessageText(*reason) : std::wstring(), kReasonPart);
}

void TMainForm::ShowGrid1Click() {
    FShowGrid = !FShowGrid;
    ::CheckMenuItem(MainMenu1.get(), idShowGrid1,
                    MF_BYCOMMAND | (FShowGrid ? MF_CHECKED : MF_UNCHECKED));
    EnhListView1.SetExtendedStyle(LVS_EX_GRIDLINES, FShowGrid ? LVS_EX_GRIDLINES : 0);
}

// Grayed while a scan runs; a scan keeps the check it began with.
void TMainForm::ThoroughScan1Click() {
    if (!FScanWindow.Commands().MayStart()) return;
    FScan.SetThorough(!FScan.Thorough());
    ::CheckMenuItem(MainMenu1.get(), idThoroughScan1,
                    MF_BYCOMMAND | (FScan.Thorough() ? MF_CHECKED : MF_UNCHECKED));
}

// Goes the way of the window's own close button, so FormClosing can defer it while a command runs.
void TMainForm::File1Click() { ::SendMessageW(Handle(), WM_CLOSE, 0, 0); }

void TMainForm::About1Click() {
    TAboutForm about(FApp, Handle());
    // Declared after the form, so it ends before the form is destroyed.
    const win32::TModalScope modal(FApp);
    about.ShowModal();
}

void TMainForm::Backups1Click() {
    if (!FScanWindow.Commands().MayStart()) return;
    // Its Restore pumps this window's events: a close meanwhile waits for it.
    const TCommandScope scope(FScanWindow);
    TBackupsForm backups(FApp, Handle(), FRegistry, removal::DefaultBackupFolder(), FScanWindow);
    // Locals end in reverse order: the modal scope, the form, then the command scope, so the
    // command is over only once the form is gone.
    const win32::TModalScope modal(FApp);
    backups.ShowModal();
}

void TMainForm::IgnoreList1Click() {
    if (!FScanWindow.Commands().MayStart()) return;
    TIgnoreListForm list(FApp, Handle(), FIgnoreCommands.ListPath());
    const win32::TModalScope modal(FApp);
    list.ShowModal();
}

// A range of rows changed: the list moves its focus only
// after telling, so the focused row is read once the list is done. A single
// row that changes meanwhile is the last to change, and shows instead.
void TMainForm::OnSelectionChange(const win32::TListSelectionChange& change) {
    switch (change.Kind) {
    case win32::TListSelectionChange::scNone: return;
    case win32::TListSelectionChange::scRow:
        // Turns a call already queued into one that does nothing, so it cannot replace this row.
        FFocusedRowPending = false;
        EnhListView1SelectItem(change.Row);
        return;
    case win32::TListSelectionChange::scRange:
        if (FFocusedRowPending) return;
        FFocusedRowPending = true;
        RunLater([this] { ShowFocusedRow(); });
        return;
    }
}

void TMainForm::ShowFocusedRow() {
    // The flag decides, not the number of queued calls: after a range, a row and another range two
    // calls are queued; the first shows the focused row and clears the flag, the second does
    // nothing.
    if (!std::exchange(FFocusedRowPending, false)) return;
    if (const std::optional<size_t> focused = FScanWindow.Findings().FocusedRow())
        EnhListView1SelectItem(*focused);
}

// ---- events and messages ----

void TMainForm::BindEvents() {
    // The buttons follow the command state in FScanWindow; the menu here.
    FScanWindow.OnStates = [this](const TCommandStates& states) {
        // MainMenu1 is null before Create, and after it when the menu could not be made.
        if (MainMenu1) EnableScanDependentItems(MainMenu1.get(), states.ScanDependentItems);
    };
    StartBtn.OnClick = [this] { StartBtnClick(); };
    StopBtn.OnClick = [this] { StopBtnClick(); };
    RemoveBtn.OnClick = [this] { RemoveBtnClick(); };
    EnhListView1.OnSelectionChange = [this](const win32::TListSelectionChange& change) {
        OnSelectionChange(change);
    };
    EnhListView1.OnGetInfoTip = [this](NMLVGETINFOTIPW& tip) {
        FScanWindow.Findings().FillInfoTip(tip);
    };
    EnhListView1.OnKeyDown = [this](WORD key) { EnhListView1KeyDown(key); };
    EnhListView1.OnContextMenu = [this](POINT at) { EnhListView1ContextPopup(at); };
    // Enter and Escape (and Remove on the list's menu) stand for the buttons
    // while they are enabled.
    BindCommand(idStartBtn, [this] { StartBtn.Click(); });
    BindCommand(idStopBtn, [this] { StopBtn.Click(); });
    BindCommand(idRemoveBtn, [this] { RemoveBtn.Click(); });
    BindCommand(idFile1, [this] { File1Click(); });
    BindCommand(idShowGrid1, [this] { ShowGrid1Click(); });
    BindCommand(idThoroughScan1, [this] { ThoroughScan1Click(); });
    BindCommand(idAbout1, [this] { About1Click(); });
    BindCommand(idBackups1, [this] { Backups1Click(); });
    BindCommand(idCopy1, [this] { Copy1Click(); });
    BindCommand(idIgnoreValue1, [this] { IgnoreValue1Click(); });
    BindCommand(idIgnoreKey1, [this] { IgnoreKey1Click(); });
    BindCommand(idIgnoreList1, [this] { IgnoreList1Click(); });
    BindCommand(idOpenInRegistryEditor1, [this] { OpenInRegistryEditor1Click(); });
    BindCommand(idSelectFolder1, [this] { SelectFolder1Click(); });
}

void TMainForm::FormResized(bool minimized) {
    if (!minimized) FormResize();
}

// When DeferClose takes the close over, the window stays until FScanWindow runs the callback from
// the constructor.
void TMainForm::FormClosing() {
    if (!FScanWindow.DeferClose()) DestroyHandle();
}

// The relays are removed while the tooltip's handle can still be named. The menu is taken off
// because a window destroys the menu assigned to it, and MainMenu1 would then free it a second
// time.
void TMainForm::FormDestroying() {
    FApp.RemoveMouseRelays(FToolTip.Handle());
    FormDestroy();
    ::SetMenu(Handle(), nullptr);  // MainMenu1 frees the menu
}

// The taskbar button follows the window.
void TMainForm::MessageArrived(UINT message) { FScanWindow.WindowMessage(message); }

void TMainForm::MenuOpening(HMENU menu) {
    EnableScanDependentItems(menu, FScanWindow.States().ScanDependentItems);
}

}  // namespace ui
