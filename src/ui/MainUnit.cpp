#include "ui/MainUnit.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "removal/remove_command.h"
#include "ui/AboutUnit.h"
#include "ui/Clipboard.h"
#include "ui/RegistryEditor.h"
#include "ui/glyphs.h"
#include "ui/resource.h"
#include "win32/dpi.h"

namespace ui {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr SIZE kOuterSize{564, 466};  // at 96 dpi
constexpr int kPanel1Height = 103;
constexpr int kPanel4Width = 88;
constexpr int kFieldHeight = 21;
constexpr int kFieldMinimum = 100;

struct TColumn {
    const wchar_t* Caption;
    int Width;
};
constexpr TColumn kColumns[] = {{L"Registry Key", 215},
                                {L"Last Modification", 100},
                                {L"String Value", 70},
                                {L"File/Path references", 150}};

constexpr DWORD kListExtendedStyles = LVS_EX_FULLROWSELECT | LVS_EX_FLATSB;

// Where each detail field and its label sit in Panel3, at 96 dpi, and how
// much narrower than the window the field is.
struct TDetailRow {
    const wchar_t* Caption;
    POINT Label;
    POINT Field;
    int Reduction;
};
constexpr TDetailRow kDetailRows[] = {
    {L"Registry Key :", {16, 8}, {90, 5}, 200},
    {L"Last Modification :", {16, 32}, {112, 29}, 375},
    {L"String Value :", {16, 56}, {90, 53}, 200},
    {L"File/Path :", {16, 80}, {74, 76}, 200},
};

bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

// Runs around Start and Remove: the outermost command starts the pump
// afresh; once it returns (an error included), the last rows and status text
// show and a close that came during the scan takes place.
class TMainForm::TCommandScope {
public:
    explicit TCommandScope(TMainForm& form) : form_(form) {
        if (!form_.scan_.IsScanning()) form_.pump_.Reset();
    }
    ~TCommandScope() {
        form_.findings_.Show();
        form_.pump_.ShowStatus();
        form_.CloseIfRequested();
    }
    TCommandScope(const TCommandScope&) = delete;
    TCommandScope& operator=(const TCommandScope&) = delete;

private:
    TMainForm& form_;
};

TMainForm::TMainForm(win32::TApplication& app)
    : TForm(app),
      scan_(FRegistry, *this, services_),
      Panel1(app),
      Panel2(app),
      Panel3(app),
      Panel4(app),
      pump_(
          SystemClock, [this] { return app_.ProcessMessages(); },
          [this](const std::wstring& text) { StatusBar1.SetText(text); },
          [this] {
              findings_.Show();
              ::UpdateWindow(EnhListView1.Handle());  // drawn here, at the cost of the rows
          }) {
    app_.SetModalObserver(&pump_);
}

TMainForm::~TMainForm() {
    DestroyHandle();
    if (app_.ModalObserver() == &pump_) app_.SetModalObserver(nullptr);
}

void TMainForm::Create() {
    CreateMenu();
    win32::TFormParams params;
    params.ClassName = kMainClassName;
    params.Caption = L"Orvane";
    params.Style = kStyle;
    params.Size = kOuterSize;
    params.Menu = MainMenu1_.get();
    params.IconId = IDI_ORVANE;
    params.WindowIcon = true;
    CreateForm(params);
}

void TMainForm::Show(int showCommand) {
    ::ShowWindow(Handle(), showCommand);
    ::UpdateWindow(Handle());
    ::SetFocus(EnhListView1.Handle());
}

void TMainForm::CreateMenu() {
    MainMenu1_.reset(::CreateMenu());
    base::UniqueHmenu settings(::CreatePopupMenu());
    ::AppendMenuW(settings.get(), MF_STRING | MF_UNCHECKED, idShowGrid1, L"&Show Grid");
    ::AppendMenuW(MainMenu1_.get(), MF_STRING, idFile1, L"E&xit");
    // Once appended, the menu bar owns the drop-down.
    if (::AppendMenuW(MainMenu1_.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(settings.get()),
                      L"&Settings"))
        settings.release();
    ::AppendMenuW(MainMenu1_.get(), MF_STRING, idAbout1, L"&About");
}

void TMainForm::CreateControls() {
    const HWND self = Handle();
    StatusBar1 = win32::TStatusBar::Create(self, idStatusBar1);

    Panel2.Create(self, false);
    Panel1.Create(self, true);
    Panel4.Create(Panel1.Handle(), false);
    Panel3.Create(Panel1.Handle(), false);
    Panel3.AddBevel(win32::TBevel{win32::TBevelShape::bsLeftLine, RECT{8, 8, 8 + 9, 8 + 89}});

    EnhListView1 = win32::TListView::Create(Panel2.Handle(), idEnhListView1,
                                            LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER);
    EnhListView1.SetExtendedStyle(kListExtendedStyles | LVS_EX_GRIDLINES, kListExtendedStyles);
    for (int i = 0; i < 4; ++i) EnhListView1.AddColumn(i, kColumns[i].Caption, kColumns[i].Width);
    findings_.Attach(EnhListView1);

    toolTip_ = win32::TToolTip::Create(self);
    toolTip_.AddTool(self, EnhListView1.Handle(), L"Use Shift+Click or Ctrl+Click to select items");

    StartBtn = win32::TButton::Create(Panel4.Handle(), idStartBtn, L"Start", BS_DEFPUSHBUTTON);
    StopBtn = win32::TButton::Create(Panel4.Handle(), idStopBtn, L"Stop", WS_DISABLED);
    RemoveBtn = win32::TButton::Create(Panel4.Handle(), idRemoveBtn, L"Remove", WS_DISABLED);

    win32::TLabel* labels[] = {&Label1, &Label2, &Label3, &Label4};
    win32::TEdit* fields[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (int i = 0; i < 4; ++i) {
        *labels[i] = win32::TLabel::Create(Panel3.Handle(), idLabel1 + i, kDetailRows[i].Caption);
        *fields[i] = win32::TEdit::Create(Panel3.Handle(), idEdit1 + i, L"", ES_READONLY);
    }
}

void TMainForm::ApplyDpi(UINT oldDpi) {
    const UINT dpi = Dpi();
    for (const win32::TControl& control :
         {win32::TControl(EnhListView1), win32::TControl(StatusBar1), win32::TControl(StartBtn),
          win32::TControl(StopBtn), win32::TControl(RemoveBtn), win32::TControl(Edit1),
          win32::TControl(Edit2), win32::TControl(Edit3), win32::TControl(Edit4),
          win32::TControl(Label1), win32::TControl(Label2), win32::TControl(Label3),
          win32::TControl(Label4), win32::TControl(toolTip_)})
        control.SetFont(Font());

    const auto draw = [dpi](TGlyphKind kind) {
        return TGlyphPair{DrawGlyph(kind, dpi), DrawGlyph(kind, dpi, true)};
    };
    TGlyphPair start = draw(TGlyphKind::gkCheck), stop = draw(TGlyphKind::gkCross),
               remove = draw(TGlyphKind::gkDoubleCheck);
    ShowGlyph(StartBtn, start);
    ShowGlyph(StopBtn, stop);
    ShowGlyph(RemoveBtn, remove);
    startGlyph_ = std::move(start);
    stopGlyph_ = std::move(stop);
    removeGlyph_ = std::move(remove);

    for (int i = 0; i < 4; ++i)
        EnhListView1.SetColumnWidth(i, oldDpi == dpi
                                           ? win32::Scale(kColumns[i].Width, dpi)
                                           : ::MulDiv(EnhListView1.ColumnWidth(i), dpi, oldDpi));
}

int TMainForm::FieldWidth(int reduction) const {
    RECT outer{};
    ::GetWindowRect(Handle(), &outer);
    const int width = win32::Unscale(outer.right - outer.left, Dpi());
    return win32::Scale(std::max(kFieldMinimum, width - reduction), Dpi());
}

void TMainForm::Layout() {
    const auto s = [this](int n) { return win32::Scale(n, Dpi()); };
    RECT client{};
    ::GetClientRect(Handle(), &client);
    StatusBar1.Resize();
    RECT status{};
    ::GetWindowRect(StatusBar1.Handle(), &status);
    const int statusHeight = status.bottom - status.top;
    const int panel1Height = s(kPanel1Height);
    const int top = std::max(0, static_cast<int>(client.bottom) - statusHeight - panel1Height);
    win32::TControl(Panel2.Handle()).SetBounds(0, 0, client.right, top);
    EnhListView1.SetBounds(0, 0, client.right, top);
    win32::TControl(Panel1.Handle()).SetBounds(0, top, client.right, panel1Height);
    const int border = Panel1.BorderWidth();
    const int inner = panel1Height - 2 * border;
    win32::TControl(Panel4.Handle()).SetBounds(border, border, s(kPanel4Width), inner);
    win32::TControl(Panel3.Handle())
        .SetBounds(border + s(kPanel4Width), border,
                   std::max(0, static_cast<int>(client.right) - 2 * border - s(kPanel4Width)),
                   inner);
    StartBtn.SetBounds(s(8), s(8), s(75), s(25));
    StopBtn.SetBounds(s(8), s(40), s(75), s(25));
    RemoveBtn.SetBounds(s(8), s(72), s(75), s(25));
    const win32::TLabel* labels[] = {&Label1, &Label2, &Label3, &Label4};
    const win32::TEdit* fields[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (int i = 0; i < 4; ++i) {
        const TDetailRow& row = kDetailRows[i];
        const SIZE text = win32::MeasureText(labels[i]->Handle(), Font(), row.Caption);
        labels[i]->SetBounds(s(row.Label.x), s(row.Label.y), text.cx, text.cy);
        fields[i]->SetBounds(s(row.Field.x), s(row.Field.y), FieldWidth(row.Reduction),
                             s(kFieldHeight));
    }
}

// ---- handlers ----

void TMainForm::FormCreate() {
    FRegistry.SetRootKey(HKEY_CURRENT_USER);  // nothing open
}

void TMainForm::FormDestroy() { FRegistry.CloseKey(); }

void TMainForm::FormResize() {
    const win32::TEdit* fields[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (int i = 0; i < 4; ++i) {
        const RECT r = fields[i]->Bounds();
        fields[i]->SetBounds(r.left, r.top, FieldWidth(kDetailRows[i].Reduction), r.bottom - r.top);
    }
    ::RedrawWindow(Panel3.Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TMainForm::StartBtnClick() {
    const TCommandScope scope(*this);
    scan_.Start();
}

void TMainForm::StopBtnClick() { scan_.Stop(); }

void TMainForm::RemoveBtnClick() {
    const TCommandScope scope(*this);
    removal::TRemoveCommand(FRegistry, *this, scan_).Execute();
}

void TMainForm::EnhListView1SelectItem(size_t index) {
    if (index >= findings_.Count()) return;
    const scan::TFinding& finding = findings_.At(index);
    Edit1.SetText(finding.Key);
    Edit2.SetText(finding.Modified);
    Edit3.SetText(finding.Name);
    Edit4.SetText(finding.Data);
}

void TMainForm::ShowGrid1Click() {
    showGrid_ = !showGrid_;
    ::CheckMenuItem(MainMenu1_.get(), idShowGrid1,
                    MF_BYCOMMAND | (showGrid_ ? MF_CHECKED : MF_UNCHECKED));
    EnhListView1.SetExtendedStyle(LVS_EX_GRIDLINES, showGrid_ ? LVS_EX_GRIDLINES : 0);
}

void TMainForm::File1Click() { ::SendMessageW(Handle(), WM_CLOSE, 0, 0); }

void TMainForm::About1Click() {
    TAboutForm about(app_, Handle());
    const win32::TModalScope modal(app_);
    about.ShowModal();
}

void TMainForm::EnhListView1KeyDown(WORD key) {
    const bool control = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);
    if (alt) return;
    if (control && !shift && key == 'A') {
        findings_.SelectAll();
    } else if (control && !shift && key == 'C') {
        Copy1Click();
    } else if (!control && !shift && key == VK_DELETE) {
        if (RemoveBtn.Enabled()) RemoveBtnClick();
    }
}

void TMainForm::EnhListView1ContextPopup(POINT at) {
    const std::optional<size_t> focused = findings_.FocusedRow();
    if (at.x == -1 && at.y == -1) {
        // From the keyboard: below the focused row, or at the list's corner.
        RECT row{};
        if (focused) row = EnhListView1.ItemBounds(*focused);
        at = POINT{row.left + win32::Scale(16, Dpi()), focused ? row.bottom : 0};
        ::ClientToScreen(EnhListView1.Handle(), &at);
    }
    base::UniqueHmenu menu(::CreatePopupMenu());
    if (!menu) return;
    const auto state = [](bool enabled) { return MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED); };
    ::AppendMenuW(menu.get(), state(RemoveBtn.Enabled()), idRemove1, L"Remove");
    ::AppendMenuW(menu.get(), state(findings_.SelectedCount() > 0), idCopy1, L"Copy");
    ::AppendMenuW(menu.get(), state(focused.has_value()), idOpenInRegistryEditor1,
                  L"Open in Registry Editor");
    const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN;
    const int chosen =
        static_cast<int>(::TrackPopupMenu(menu.get(), flags, at.x, at.y, 0, Handle(), nullptr));
    menu.reset();
    if (chosen != 0) OnCommand(chosen);
}

void TMainForm::Copy1Click() {
    const std::vector<const scan::TFinding*> rows = findings_.SelectedRows();
    if (rows.empty()) return;
    SetClipboardText(Handle(), RowsAsText(rows));
}

void TMainForm::OpenInRegistryEditor1Click() {
    const std::optional<size_t> focused = findings_.FocusedRow();
    if (!focused) return;
    OpenInRegistryEditor(app_, Handle(), findings_.At(*focused).Key);
}

// A range of rows, or every row, changed: the list moves its focus only
// after telling, so the focused row is read once the list is done. A single
// row that changes meanwhile is the last to change, and shows instead.
void TMainForm::OnSelectionChange(const TSelectionChange& change) {
    switch (change.Kind) {
    case TSelectionChange::scNone: return;
    case TSelectionChange::scRow:
        focusedRowPending_ = false;
        EnhListView1SelectItem(change.Row);
        return;
    case TSelectionChange::scFocusedRow:
        if (focusedRowPending_) return;
        focusedRowPending_ = true;
        ::PostMessageW(Handle(), kShowFocusedRow, 0, 0);
        return;
    }
}

void TMainForm::ShowFocusedRow() {
    if (!std::exchange(focusedRowPending_, false)) return;
    if (const std::optional<size_t> focused = findings_.FocusedRow())
        EnhListView1SelectItem(*focused);
}

void TMainForm::CloseIfRequested() {
    if (closeRequested_ && !scan_.IsScanning() && Handle() != nullptr) DestroyHandle();
}

// ---- scan::IScanWindow ----

void TMainForm::ClearFindings() { findings_.Clear(); }

// While a scan runs with the pump throttled, the list control takes new
// rows and scrolling when the pump runs and when the command ends.
void TMainForm::AddFinding(scan::TFinding finding) {
    findings_.Add(std::move(finding), !pump_.Settings().Throttle || !scan_.IsScanning());
}

void TMainForm::ScrollFindings(int dx, int dy) {
    findings_.Scroll(dx, dy, !pump_.Settings().Throttle || !scan_.IsScanning());
}

bool TMainForm::IsFindingSelected(size_t index) const { return findings_.IsSelected(index); }

size_t TMainForm::SelectedFindingCount() const { return findings_.SelectedCount(); }

void TMainForm::SetStatusText(const std::wstring& text) { pump_.SetStatusText(text); }

void TMainForm::EnableButton(scan::TCommandButton button, bool enabled) {
    switch (button) {
    case scan::TCommandButton::cbStart:
        StartBtn.Enable(enabled);
        ShowGlyph(StartBtn, startGlyph_);
        break;
    case scan::TCommandButton::cbStop:
        StopBtn.Enable(enabled);
        ShowGlyph(StopBtn, stopGlyph_);
        break;
    case scan::TCommandButton::cbRemove:
        RemoveBtn.Enable(enabled);
        ShowGlyph(RemoveBtn, removeGlyph_);
        break;
    }
}

void TMainForm::ShowGlyph(const win32::TButton& button, const TGlyphPair& glyph) const {
    const HBITMAP wanted = button.Enabled() ? glyph.Enabled.get() : glyph.Disabled.get();
    if (button.Image() != wanted) button.SetImage(wanted);
}

void TMainForm::ClearDetails() {
    for (const win32::TEdit* field : {&Edit1, &Edit2, &Edit3, &Edit4}) field->SetText(L"");
}

bool TMainForm::ShowMessage(scan::TMessageKind kind, const std::wstring& text) {
    findings_.Show();
    pump_.ShowStatus();  // the box may stay a while: the status line is up to date under it
    switch (kind) {
    case scan::TMessageKind::mkInformation:
        app_.MessageBox(Handle(), text, L"Information", MB_ICONINFORMATION | MB_OK);
        return true;
    case scan::TMessageKind::mkWarning:
        return app_.MessageBox(Handle(), text, L"Warning", MB_ICONWARNING | MB_YESNO) == IDYES;
    case scan::TMessageKind::mkError:
        app_.MessageBox(Handle(), text, L"Error", MB_ICONERROR | MB_OK);
        return true;
    }
    return true;
}

bool TMainForm::ProcessMessages() {
    const bool ran = pump_.Pump();
    // The program is ending: the scan ends too.
    if (app_.QuitSeen() && scan_.IsScanning() && !scan_.StopRequested()) scan_.Stop();
    return ran;
}

// ---- messages ----

void TMainForm::OnCommand(int id) {
    switch (id) {
    case idStartBtn:  // the button, or Enter
        if (StartBtn.Enabled()) StartBtnClick();
        break;
    case idStopBtn:  // the button, or Escape
        if (StopBtn.Enabled()) StopBtnClick();
        break;
    case idRemoveBtn:
        if (RemoveBtn.Enabled()) RemoveBtnClick();
        break;
    case idFile1: File1Click(); break;
    case idShowGrid1: ShowGrid1Click(); break;
    case idAbout1: About1Click(); break;
    case idCopy1: Copy1Click(); break;
    case idOpenInRegistryEditor1: OpenInRegistryEditor1Click(); break;
    default: break;
    }
}

LRESULT TMainForm::OnNotify(const NMHDR& header, LPARAM lParam) {
    if (header.hwndFrom != EnhListView1.Handle()) return 0;
    switch (header.code) {
    case LVN_GETDISPINFOW:
        findings_.FillDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
        return 0;
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
        OnSelectionChange(findings_.DecodeSelectionChange(header, lParam));
        return 0;
    case LVN_KEYDOWN:
        EnhListView1KeyDown(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
        return 0;
    case LVN_ODFINDITEMW: return -1;  // no search by typing
    default: return 0;
    }
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        TForm::HandleMessage(message, wParam, lParam);  // the controls, at the window's DPI
        FormCreate();
        return 0;
    case WM_SIZE:
        Layout();
        FormResize();
        return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
    case kShowFocusedRow: ShowFocusedRow(); return 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != EnhListView1.Handle())
            return DefaultMessage(message, wParam, lParam);
        EnhListView1ContextPopup(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    // The modal loops of menus and of moving and sizing run inside the
    // scan's pump: their time is not the pump's.
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE: app_.EnterModal(); return DefaultMessage(message, wParam, lParam);
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE: app_.LeaveModal(); return DefaultMessage(message, wParam, lParam);
    case WM_CLOSE:
        // The window cannot go while a scan stands on it: the scan is
        // stopped, and the window closes once it has returned.
        if (scan_.IsScanning()) {
            closeRequested_ = true;
            scan_.Stop();
            return 0;
        }
        DestroyHandle();
        return 0;
    case WM_DESTROY:
        FormDestroy();
        ::SetMenu(Handle(), nullptr);  // MainMenu1_ frees the menu
        if (app_.MainWindow() == Handle()) {
            app_.SetMainWindow(nullptr);
            ::PostQuitMessage(0);
        }
        return TForm::HandleMessage(message, wParam, lParam);
    default: return TForm::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace ui
