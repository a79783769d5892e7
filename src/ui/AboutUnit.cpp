/*
 * Builds and lays out a modal box: CreateControls makes the controls, ApplyDpi gives them fonts,
 * icon and glyph, and Layout places them by measuring their texts, so it needs the fonts set
 * first. Sizes are written for 96 dpi and scaled on use. A text longer than planned moves its link
 * and widens the box; Layout and FormPaint each work out the extra width from the client area, so
 * the controls and the painted frames stay in step. The OK button, the IDOK command and the
 * caption's close all end in BitBtn1Click.
 */
#include "ui/AboutUnit.h"

#include "ui/Resource.h"
#include "ui/Texts.h"
#include "win32/scoped_gdi.h"

#include <algorithm>

namespace ui {
namespace {

// No WS_VISIBLE, so the box is made hidden, and no sizing frame, so the user cannot drag it wider.
// WS_CLIPCHILDREN keeps what FormPaint draws off the controls.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr SIZE kClientSize{295, 173};
// Where the captions Email and Homepage begin, the least gap between one
// and its link, and where the texts inside the frame end at the most.
constexpr int kCaptionLeft = 24;
constexpr int kLinkGap = 4;
constexpr int kContentRight = 24 + 257;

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

// Destroys the window while the members it uses, such as FTitleFont and the click handlers, still
// exist.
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
    // Label1 gets the new font before the move into FTitleFont releases the old one, so it never
    // holds a deleted font.
    Label1.SetFont(title.get());
    FTitleFont = std::move(title);
    WebLabel1.ChangeDpi(dpi);
    WebLabel2.ChangeDpi(dpi);
    Image1.SetIcon(BigIcon());
    BitBtn1.SetGlyph(TGlyphKind::gkCheck, dpi);
}

void TAboutForm::Layout() {
    const UINT dpi = Dpi();
    const auto s = [dpi](int n) { return win32::Scale(n, dpi); };
    // The position is planned at 96 dpi and scaled here; the text size is measured in pixels and
    // is not. Returns the label's right edge.
    const auto placeLabel = [&](const win32::TLabel& label, int x, int y) {
        const SIZE size = label.TextSize();
        label.SetBounds(s(x), s(y), size.cx, size.cy);
        return s(x) + size.cx;
    };
    // A link follows its label, further right where a longer label needs it.
    const auto placeLink = [&](TWebLabel& link, int x, int y, int labelRight) {
        link.Place(x, y, dpi);
        // At 96 dpi a label 50 wide needs 50 + 4 = 54 where the plan leaves 64 - 24 = 40, so the
        // link begins at 24 + 54 = 78 instead of 64.
        const int left = s(kCaptionLeft) +
                         RoomFor(x - kCaptionLeft, labelRight - s(kCaptionLeft) + s(kLinkGap), dpi);
        const RECT r = win32::TControl(link.Handle()).Bounds();
        link.SetBounds(left, r.top, r.right - r.left, r.bottom - r.top);
        return left + (r.right - r.left);
    };
    const int right =
        std::max({placeLabel(Label2, 64, 48), placeLabel(Label3, 64, 64),
                  placeLink(WebLabel1, 64, 96, placeLabel(Label5, kCaptionLeft, 96)),
                  placeLink(WebLabel2, 88, 112, placeLabel(Label4, kCaptionLeft, 112))});
    // The box widens for a longer text, keeping its margin inside the frame.
    const int width = RoomFor(kClientSize.cx, right + s(kClientSize.cx - kContentRight), dpi);
    // The planned margin is 295 - 281 = 14, so at 96 dpi a text ending at 300 asks for 314. On
    // true nothing below is placed in this pass.
    if (RequireClientSize(SIZE{width, s(kClientSize.cy)})) return;
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const int wider = client.right - s(kClientSize.cx);
    Label1.SetBounds(s(16), s(16), s(265) + wider, s(25));
    Image1.SetBounds(s(24), s(48), s(32), s(32));
    const int okWidth = RoomFor(75, BitBtn1.NeededWidth(dpi), dpi);
    // With 20 of extra width and a button 85 wide, 112 + (20 - 10) / 2 = 117: the button's middle
    // moves by half the extra width, whatever its own width.
    BitBtn1.SetBounds(s(112) + (wider - (okWidth - s(75))) / 2, s(144), okWidth, s(25));
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TAboutForm::ShowModal() { TForm::ShowModal(BitBtn1.Handle()); }

void TAboutForm::BitBtn1Click() { EndModal(); }

void TAboutForm::FormPaint(HDC dc) {
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const int wider = client.right - win32::Scale(kClientSize.cx, Dpi());
    RECT frame{win32::Scale(8, Dpi()), win32::Scale(8, Dpi()), win32::Scale(8 + 281, Dpi()) + wider,
               win32::Scale(8 + 129, Dpi())};
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    // Only the top edge is drawn, so the height of 9 does not show.
    RECT line{win32::Scale(24, Dpi()), win32::Scale(88, Dpi()),
              win32::Scale(24 + 257, Dpi()) + wider, win32::Scale(88 + 9, Dpi())};
    ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
}

}  // namespace ui
