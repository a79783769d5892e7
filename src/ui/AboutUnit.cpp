#include "ui/AboutUnit.h"

#include "ui/Resource.h"
#include "ui/Texts.h"
#include "win32/scoped_gdi.h"

namespace ui {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr SIZE kClientSize{295, 173};

const win32::TFontDesc kTitleFont{L"Arial", -16, true};

}  // namespace

TAboutForm::TAboutForm(win32::TApplication& app, HWND owner) : TForm(app) {
    win32::TFormParams params;
    params.ClassName = kAboutClassName;
    params.Caption = L"AboutForm";
    params.Style = kStyle;
    params.ExStyle = kExStyle;
    params.Size = kClientSize;
    params.SizeIsClient = true;
    params.Owner = owner;
    params.IconId = IDI_ORVANE;  // for Image1; the box's caption shows none
    CreateForm(params);
}

TAboutForm::~TAboutForm() { DestroyHandle(); }

void TAboutForm::CreateControls() {
    const HWND self = Handle();
    Label1.Create(self, idAboutLabel1, L"Orvane", SS_CENTER);
    Image1 = win32::TImage::Create(self, idAboutImage1);
    Label2.Create(self, idAboutLabel2, Text(IDS_ABOUT_FREEWARE));
    Label3.Create(self, idAboutLabel3, Text(IDS_ABOUT_TESTED_ON));
    Label5.Create(self, idAboutLabel5, Text(IDS_ABOUT_EMAIL));
    WebLabel1.Create(self, idAboutWebLabel1);
    Label4.Create(self, idAboutLabel4, Text(IDS_ABOUT_HOMEPAGE));
    WebLabel2.Create(self, idAboutWebLabel2);
    BitBtn1.Create(self, idAboutBitBtn1, Text(IDS_ABOUT_OK), BS_DEFPUSHBUTTON);
    BitBtn1.OnClick = [this] { BitBtn1Click(); };
    BindCommand(IDOK, [this] { BitBtn1Click(); });
    BindClose([this] { BitBtn1Click(); });
    Label1.SetColor(RGB(0, 128, 0));
    for (win32::TLabel* label : {&Label2, &Label3, &Label4, &Label5})
        label->SetSystemColor(COLOR_BTNTEXT);

    for (TWebLabel* link : {&WebLabel1, &WebLabel2}) {
        link->SetFont(win32::kFormFont);
        link->SetColor(RGB(0, 0, 255));
        link->SetHover(false);
    }
    WebLabel1.SetCaption(kMakerMail);
    WebLabel1.SetLink(kMakerMail);
    WebLabel1.SetLinkTyp(TURLType::lnMailto);
    WebLabel2.SetCaption(kMakerHome);
    WebLabel2.SetLink(kMakerHome);
    WebLabel2.SetLinkTyp(TURLType::lnHttp);
}

void TAboutForm::ApplyDpi(UINT) {
    const UINT dpi = Dpi();
    base::UniqueHfont title(win32::CreateScaledFont(kTitleFont, dpi));
    for (const win32::TControl& control :
         {win32::TControl(Label2), win32::TControl(Label3), win32::TControl(Label4),
          win32::TControl(Label5), win32::TControl(BitBtn1)})
        control.SetFont(Font());
    Label1.SetFont(title.get());
    FTitleFont = std::move(title);
    WebLabel1.ChangeDpi(dpi);
    WebLabel2.ChangeDpi(dpi);
    Image1.SetIcon(BigIcon());
    BitBtn1.SetGlyph(TGlyphKind::gkCheck, dpi);
}

void TAboutForm::Layout() {
    const auto place = [this](const win32::TControl& control, int x, int y, int width, int height) {
        control.SetBounds(win32::Scale(x, Dpi()), win32::Scale(y, Dpi()),
                          win32::Scale(width, Dpi()), win32::Scale(height, Dpi()));
    };
    const auto placeLabel = [this](const win32::TLabel& label, int x, int y) {
        const HFONT font =
            reinterpret_cast<HFONT>(::SendMessageW(label.Handle(), WM_GETFONT, 0, 0));
        const SIZE size = win32::MeasureText(label.Handle(), font, label.Text());
        label.SetBounds(win32::Scale(x, Dpi()), win32::Scale(y, Dpi()), size.cx, size.cy);
    };
    place(Label1, 16, 16, 265, 25);
    place(Image1, 24, 48, 32, 32);
    placeLabel(Label2, 64, 48);
    placeLabel(Label3, 64, 64);
    placeLabel(Label5, 24, 96);
    WebLabel1.Place(64, 96, Dpi());
    placeLabel(Label4, 24, 112);
    WebLabel2.Place(88, 112, Dpi());
    place(BitBtn1, 112, 144, 75, 25);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TAboutForm::ShowModal() { TForm::ShowModal(BitBtn1.Handle()); }

void TAboutForm::BitBtn1Click() { EndModal(); }

void TAboutForm::FormPaint(HDC dc) {
    RECT frame{win32::Scale(8, Dpi()), win32::Scale(8, Dpi()), win32::Scale(8 + 281, Dpi()),
               win32::Scale(8 + 129, Dpi())};
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    RECT line{win32::Scale(24, Dpi()), win32::Scale(88, Dpi()), win32::Scale(24 + 257, Dpi()),
              win32::Scale(88 + 9, Dpi())};
    ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
}

}  // namespace ui
