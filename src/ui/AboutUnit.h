// TAboutForm: the modal About box with the product's name, a notice line,
// the maker's mail address and home page as link labels, and OK.
//
// Error model: as the form base's (win32/form.h): the constructor throws
// base::EAppError when the box cannot be made; nothing of its own.
#pragma once

#include "ui/GlyphButton.h"
#include "ui/WebLabel.h"
#include "win32/controls.h"
#include "win32/form.h"

namespace ui {

inline constexpr wchar_t kMakerMail[] = L"orvane@example.org";
inline constexpr wchar_t kMakerHome[] = L"www.example.org/orvane";
inline constexpr wchar_t kAboutClassName[] = L"OrvaneAboutForm";

// Control identifiers. OK carries IDOK, so that Enter reaches it.
enum : int {
    idAboutBitBtn1 = IDOK,
    idAboutLabel1 = 101,
    idAboutLabel2,
    idAboutLabel3,
    idAboutLabel4,
    idAboutLabel5,
    idAboutImage1,
    idAboutWebLabel1,
    idAboutWebLabel2,
};

class TAboutForm final : public win32::TForm {
public:
    // Makes the box, hidden, owned by `owner`.
    TAboutForm(win32::TApplication& app, HWND owner);
    ~TAboutForm() override;

    // Shows the box and runs its own event loop until it closes; the owner
    // is disabled meanwhile. A WM_QUIT ends it and is posted again.
    void ShowModal();
    void BitBtn1Click();  // closes the box

    TWebLabel WebLabel1{FApp}, WebLabel2{FApp};
    TGlyphButton BitBtn1;

protected:
    void FormPaint(HDC dc) override;

private:
    // win32::TForm.
    void CreateControls() override;
    void ApplyDpi(UINT oldDpi) override;
    void Layout() override;

    win32::TLabel Label1, Label2, Label3, Label4, Label5;
    win32::TImage Image1;
    base::UniqueHfont FTitleFont;
};

}  // namespace ui
