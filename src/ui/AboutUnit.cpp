#include "ui/AboutUnit.h"

#include "ui/glyphs.h"
#include "ui/resource.h"

namespace ui {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr SIZE kClientSize{295, 173};

enum : int { idLabel1 = 101, idLabel2, idLabel3, idLabel4, idLabel5, idImage1, idWebLabel1, idWebLabel2 };

// "MS Sans Serif" 8 point, scaled to the window's DPI; where the system has
// no such face it stands in its dialog font.
const win32::TFontDesc kFormFont{L"MS Sans Serif", -11};
const win32::TFontDesc kTitleFont{L"Arial", -16, true};

// Restores the owner's input when the box goes, however it goes.
class TOwnerDisabled {
public:
    explicit TOwnerDisabled(HWND owner) : owner_(owner) {
        if (owner_ != nullptr) ::EnableWindow(owner_, FALSE);
    }
    ~TOwnerDisabled() {
        if (owner_ != nullptr) ::EnableWindow(owner_, TRUE);
    }
    TOwnerDisabled(const TOwnerDisabled&) = delete;
    TOwnerDisabled& operator=(const TOwnerDisabled&) = delete;

private:
    HWND owner_;
};

}  // namespace

TAboutForm::TAboutForm(win32::TApplication& app, HWND owner) : TWindow(app), owner_(owner) {
    dpi_ = owner != nullptr ? win32::DpiOf(owner) : win32::SystemDpi();
    const SIZE outer = win32::OuterSizeFor(
        SIZE{win32::Scale(kClientSize.cx, dpi_), win32::Scale(kClientSize.cy, dpi_)}, kStyle, kExStyle,
        false, dpi_);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    win32::TCreateParams params;
    params.ExStyle = kExStyle;
    params.Style = kStyle;
    params.Caption = L"AboutForm";
    params.X = work.left + (work.right - work.left - outer.cx) / 2;
    params.Y = work.top + (work.bottom - work.top - outer.cy) / 2;
    params.Width = outer.cx;
    params.Height = outer.cy;
    params.Parent = owner;
    CreateHandle(win32::TWindowClass{kAboutClassName}, params);
    app_.AddDialogWindow(Handle());
    CreateControls();
    ApplyDpi(win32::DpiOf(Handle()));
}

TAboutForm::~TAboutForm() { DestroyHandle(); }

void TAboutForm::CreateControls() {
    const HWND self = Handle();
    const DWORD label = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    Label1 = win32::TLabel(win32::CreateControl(WC_STATICW, WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0,
                                                L"Orvane", self, idLabel1));
    Image1 = win32::TControl(win32::CreateControl(WC_STATICW, WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 0,
                                                  L"", self, idImage1));
    Label2 = win32::TLabel(win32::CreateControl(
        WC_STATICW, label, 0, L"Freeware. Use it at your own risk.",
        self, idLabel2));
    Label3 = win32::TLabel(win32::CreateControl(WC_STATICW, label, 0, L"Tested on Windows 98", self, idLabel3));
    Label5 = win32::TLabel(win32::CreateControl(WC_STATICW, label, 0, L"Email :", self, idLabel5));
    WebLabel1_ = std::make_unique<TWebLabel>(app_, self, idWebLabel1);
    Label4 = win32::TLabel(win32::CreateControl(WC_STATICW, label, 0, L"Homepage :", self, idLabel4));
    WebLabel2_ = std::make_unique<TWebLabel>(app_, self, idWebLabel2);
    BitBtn1 = win32::TButton(win32::CreateControl(
        WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, L"OK", self, IDOK));

    for (TWebLabel* link : {WebLabel1_.get(), WebLabel2_.get()}) {
        link->SetFont(kFormFont);
        link->SetColor(RGB(0, 0, 255));
        link->SetHover(false);
    }
    WebLabel1_->SetCaption(kMakerMail);
    WebLabel1_->SetLink(kMakerMail);
    WebLabel1_->SetLinkTyp(TURLType::lnMailto);
    WebLabel2_->SetCaption(kMakerHome);
    WebLabel2_->SetLink(kMakerHome);
    WebLabel2_->SetLinkTyp(TURLType::lnHttp);
}

void TAboutForm::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    win32::UniqueHfont font(win32::CreateScaledFont(kFormFont, dpi));
    win32::UniqueHfont title(win32::CreateScaledFont(kTitleFont, dpi));
    for (const win32::TControl& control : {win32::TControl(Label2), win32::TControl(Label3),
                                           win32::TControl(Label4), win32::TControl(Label5),
                                           win32::TControl(BitBtn1)})
        control.SetFont(font.get());
    Label1.SetFont(title.get());
    font_ = std::move(font);
    titleFont_ = std::move(title);
    WebLabel1_->ChangeDpi(dpi);
    WebLabel2_->ChangeDpi(dpi);

    const int iconSize = win32::Scale(32, dpi);
    win32::UniqueHicon icon(static_cast<HICON>(::LoadImageW(
        win32::Instance(), MAKEINTRESOURCEW(IDI_ORVANE), IMAGE_ICON, iconSize, iconSize, 0)));
    ::SendMessageW(Image1.Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), 0);
    icon_ = std::move(icon);
    win32::UniqueHbitmap glyph = DrawGlyph(TGlyphKind::gkCheck, dpi);
    BitBtn1.SetImage(glyph.get());
    okGlyph_ = std::move(glyph);
    Layout();
}

void TAboutForm::Layout() {
    const auto place = [this](const win32::TControl& control, int x, int y, int width, int height) {
        control.SetBounds(win32::Scale(x, dpi_), win32::Scale(y, dpi_), win32::Scale(width, dpi_),
                          win32::Scale(height, dpi_));
    };
    const auto placeLabel = [this](const win32::TLabel& label, int x, int y) {
        const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(label.Handle(), WM_GETFONT, 0, 0));
        const SIZE size = win32::MeasureText(label.Handle(), font, label.Text());
        label.SetBounds(win32::Scale(x, dpi_), win32::Scale(y, dpi_), size.cx, size.cy);
    };
    place(Label1, 16, 16, 265, 25);
    place(Image1, 24, 48, 32, 32);
    placeLabel(Label2, 64, 48);
    placeLabel(Label3, 64, 64);
    placeLabel(Label5, 24, 96);
    WebLabel1_->Place(64, 96, dpi_);
    placeLabel(Label4, 24, 112);
    WebLabel2_->Place(88, 112, dpi_);
    place(BitBtn1, 112, 144, 75, 25);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TAboutForm::ShowModal() {
    closed_ = false;
    const TOwnerDisabled disabled(owner_);
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetFocus(BitBtn1.Handle());
    MSG message;
    while (!closed_ && Handle() != nullptr) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1) break;
        app_.Dispatch(message);
    }
    // The owner takes the activation back before the box disappears.
    if (owner_ != nullptr) ::EnableWindow(owner_, TRUE);
    if (Handle() != nullptr) ::ShowWindow(Handle(), SW_HIDE);
}

void TAboutForm::BitBtn1Click() { closed_ = true; }

LRESULT TAboutForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) BitBtn1Click();
        return 0;
    case WM_CLOSE:
        BitBtn1Click();
        return 0;
    case WM_CTLCOLORSTATIC: {
        const HWND control = reinterpret_cast<HWND>(lParam);
        const HDC dc = reinterpret_cast<HDC>(wParam);
        if (WebLabel1_ && control == WebLabel1_->Handle()) return reinterpret_cast<LRESULT>(WebLabel1_->ControlColor(dc));
        if (WebLabel2_ && control == WebLabel2_->Handle()) return reinterpret_cast<LRESULT>(WebLabel2_->ControlColor(dc));
        ::SetTextColor(dc, control == Label1.Handle() ? RGB(0, 128, 0) : ::GetSysColor(COLOR_BTNTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(Handle(), &paint);
        RECT frame{win32::Scale(8, dpi_), win32::Scale(8, dpi_), win32::Scale(8 + 281, dpi_),
                   win32::Scale(8 + 129, dpi_)};
        ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        RECT line{win32::Scale(24, dpi_), win32::Scale(88, dpi_), win32::Scale(24 + 257, dpi_),
                  win32::Scale(88 + 9, dpi_)};
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        ::EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyDpi(HIWORD(wParam));
        return 0;
    }
    case WM_DESTROY:
        app_.RemoveDialogWindow(Handle());
        return 0;
    default:
        return DefaultMessage(message, wParam, lParam);
    }
}

}  // namespace ui
