// The About box and its link labels.
#include <gtest/gtest.h>

#include <functional>

#include "main_form_fixture.h"
#include "support/scratch.h"
#include "ui/AboutUnit.h"
#include "ui/MainUnit.h"
#include "ui_test_support.h"

namespace {

using test_support::Narrow;
using ui_test_support::TPumpAction;

class AboutTest : public main_form_test::MainFormTest {};

// The command returns only when the box is closed, so what holds while it is open is read by an
// action that runs from the box's own message loop. That action stores its findings in locals, and
// the checks follow once the command is back.
TEST_F(AboutTest, EachAboutCommandMakesAndFreesItsOwnBox) {
    // The second turn shows that the first left nothing behind: a box not freed would make
    // boxesInside 2.
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE("use " + std::to_string(use));
        // Emptied on each turn, so the count of 2 below belongs to this turn's two links.
        app.Shell.Urls.clear();
        size_t boxesInside = 0;
        bool ownerDisabled = false;
        std::string caption;
        TPumpAction inside([&] {
            const std::vector<HWND> boxes = ui_test_support::ThreadWindows(ui::kAboutClassName);
            boxesInside = boxes.size();
            if (boxes.empty()) return true;
            const HWND box = boxes.front();
            wchar_t text[64] = {};
            ::GetWindowTextW(box, text, 64);
            caption = Narrow(text);
            // Read here because the owner is enabled again by the time the command returns.
            ownerDisabled = !::IsWindowEnabled(form.Handle());
            // A click on each link, then Enter on OK.
            for (const int id : {ui::idAboutWebLabel1, ui::idAboutWebLabel2}) {
                const HWND link = ::GetDlgItem(box, id);
                ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
                ::SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
            }
            // Enter comes last: it closes the box, and the two links go with it.
            ui_test_support::PostKey(::GetDlgItem(box, ui::idAboutBitBtn1), VK_RETURN);
            return true;
        });
        ::SendMessageW(form.Handle(), WM_COMMAND, ui::idAbout1,
                       0);  // returns once the box is closed

        // The locals mean nothing if the action did not run, so the test stops here rather than
        // compare their starting values.
        ASSERT_TRUE(inside.Done());
        EXPECT_EQ(boxesInside, 1u) << "one box while it shows";
        EXPECT_EQ(caption, "AboutForm");
        EXPECT_TRUE(ownerDisabled) << "the box is modal";
        EXPECT_TRUE(ui_test_support::ThreadWindows(ui::kAboutClassName).empty())
            << "freed when it closed";
        EXPECT_TRUE(::IsWindowEnabled(form.Handle()));
        // An assertion, since the two lines below index into the list. The order follows the
        // clicks: the mail link first, then the web link.
        ASSERT_EQ(app.Shell.Urls.size(), 2u);
        EXPECT_EQ(Narrow(app.Shell.Urls[0]), "mailto:orvane@example.org");
        EXPECT_EQ(Narrow(app.Shell.Urls[1]), "http://www.example.org/orvane");
    }
}

// Builds the box directly as a member, without the menu command and its modal loop, so a test body
// can send messages to the labels and check the result in plain sequence. It uses the inherited
// app, which exists before this member is made.
class WebLabelTest : public AboutTest {
protected:
    ui::TAboutForm about{app, nullptr};
};

TEST_F(WebLabelTest, AClickOpensThePrefixAndTheLink) {
    struct TCase {
        const wchar_t* Link;
        ui::TURLType Type;
        const char* Opened;
        const char* LinkAfter;
        const char* OpenedAgain;  // by a second click
        const char* Why;
    };
    const TCase cases[] = {
        {L"someone", ui::TURLType::lnMailto, "mailto:someone", "someone", "mailto:someone",
         "a mail address"},
        {L"", ui::TURLType::lnFtp, "http://www.example.org/orvane", "www.example.org/orvane",
         "ftp://www.example.org/orvane",
         "no link: the default web address, always with http://, kept in Link"},
        {L"ftp.example.org/pub", ui::TURLType::lnFtp, "ftp://ftp.example.org/pub",
         "ftp.example.org/pub", "ftp://ftp.example.org/pub", "ftp"},
        {L"example.org/file", ui::TURLType::lnFile, "file://example.org/file", "example.org/file",
         "file://example.org/file", "file"},
        {L"comp.os", ui::TURLType::lnNews, "news:comp.os", "comp.os", "news:comp.os",
         "news: has no slashes"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // A new label for each row, because a click can change Link. It is destroyed at the end of
        // the turn, so the id 900 is free again for the next one.
        ui::TWebLabel label(app, about.Handle(), 900);
        label.SetCaption(L"a link");
        label.SetLink(c.Link);
        label.SetLinkTyp(c.Type);
        app.Shell.Urls.clear();
        ::SendMessageW(label.Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                       MAKELPARAM(1, 1));  // a click of the mouse
        ::SendMessageW(label.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        // One press and release must open exactly one address; the index below also relies on it.
        ASSERT_EQ(app.Shell.Urls.size(), 1u);
        EXPECT_EQ(Narrow(app.Shell.Urls[0]), c.Opened);
        EXPECT_EQ(Narrow(label.Link()), c.LinkAfter);
        label.Click();  // the stored default now takes the label's own prefix
        // The list was not cleared after the mouse click, so the newest entry is the one from
        // Click.
        EXPECT_EQ(Narrow(app.Shell.Urls.back()), c.OpenedAgain);
    }
}

TEST_F(WebLabelTest, OnlyAPressAndAReleaseOnTheLabelOpenIt) {
    ui::TWebLabel& link = about.WebLabel2;
    const HWND label = link.Handle();
    RECT client;
    ::GetClientRect(label, &client);
    const LPARAM inside = MAKELPARAM(2, 2);
    // A point 30 pixels past the right and bottom edges. With a client area of 100 by 13 that is
    // (130, 43), which the label can only be told of while it holds the mouse.
    const LPARAM outside =
        MAKELPARAM(client.right + 30,
                   client.bottom + 30);  // where the release lands, in the label's coordinates
    struct TCase {
        std::function<void()> Mouse;
        size_t Opened;
        const char* Why;
    };
    // The functions hold references to label, inside and outside, so they may only run while this
    // test's locals live, as they do in the loop below.
    const TCase cases[] = {
        {[&] {
             ::SendMessageW(about.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             ::SendMessageW(about.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 115));
             ::SendMessageW(label, WM_LBUTTONUP, 0, inside);
         },
         0, "pressed on the box, released over the link"},
        {[&] {
             ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, inside);
             EXPECT_EQ(::GetCapture(), label) << "the press takes the mouse";
             ::SendMessageW(label, WM_LBUTTONUP, 0, outside);
         },
         0, "pressed on the link, released away from it"},
        {[&] {
             ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, inside);
             ::SendMessageW(label, WM_LBUTTONUP, 0, inside);
         },
         1, "a click on it"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        app.Shell.Urls.clear();
        c.Mouse();
        EXPECT_EQ(app.Shell.Urls.size(), c.Opened);
        // Checked after each case: a capture left behind would send the next case's mouse input to
        // the wrong window.
        EXPECT_NE(::GetCapture(), label) << "the mouse is given back";
    }
}

TEST_F(WebLabelTest, HoverShowsTheUnderlineOnlyUnderTheMouse) {
    ui::TWebLabel label(app, about.Handle(), 900);
    label.SetCaption(L"www.example.org");
    EXPECT_TRUE(ui_test_support::FontUnderlined(label.Handle())) << "a new label is underlined";
    EXPECT_EQ(label.Color(), RGB(0, 0, 255));
    EXPECT_EQ(label.LinkTyp(), ui::TURLType::lnHttp);

    const auto enter = [&] { ::SendMessageW(label.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)); };
    // WM_MOUSELEAVE is sent by hand, since no real pointer is over the label to make the system
    // send it.
    const auto leave = [&] { ::SendMessageW(label.Handle(), WM_MOUSELEAVE, 0, 0); };

    enter();
    leave();
    EXPECT_TRUE(ui_test_support::FontUnderlined(label.Handle()))
        << "without Hover the mouse changes nothing";

    // The font has to change at once, without waiting for the next mouse message.
    label.SetHover(true);
    EXPECT_FALSE(ui_test_support::FontUnderlined(label.Handle()))
        << "Hover: plain until the mouse comes";
    enter();
    EXPECT_TRUE(ui_test_support::FontUnderlined(label.Handle())) << "mouse over it";
    leave();
    EXPECT_FALSE(ui_test_support::FontUnderlined(label.Handle())) << "mouse gone";

    // The mouse is away at this point, so the underline returns because Hover is off and not
    // because of a mouse message.
    label.SetHover(false);
    EXPECT_TRUE(ui_test_support::FontUnderlined(label.Handle()));
}

TEST_F(WebLabelTest, TheBoxLinksAreTheMakersAddresses) {
    EXPECT_EQ(Narrow(about.WebLabel1.Link()), "orvane@example.org");
    EXPECT_EQ(about.WebLabel1.LinkTyp(), ui::TURLType::lnMailto);
    EXPECT_EQ(Narrow(about.WebLabel2.Link()), "www.example.org/orvane");
    EXPECT_EQ(about.WebLabel2.LinkTyp(), ui::TURLType::lnHttp);
    EXPECT_FALSE(about.WebLabel1.Hover());
    EXPECT_TRUE(ui_test_support::FontUnderlined(about.WebLabel1.Handle()));
    about.WebLabel2.Click();
    ASSERT_EQ(app.Shell.Urls.size(), 1u);
    EXPECT_EQ(Narrow(app.Shell.Urls[0]), "http://www.example.org/orvane");
}

// Each label answers the colour message its window gets for it: the text
// colour it draws in and the button face behind it.
TEST_F(WebLabelTest, EachLabelDrawsInItsOwnColour) {
    struct TCase {
        int Id;
        COLORREF Text;
        const char* Why;
    };
    const TCase cases[] = {
        {ui::idAboutLabel1, RGB(0, 128, 0), "the product's name, green"},
        {ui::idAboutLabel2, ::GetSysColor(COLOR_BTNTEXT), "the notice line"},
        {ui::idAboutWebLabel1, RGB(0, 0, 255), "a link, blue"},
        {ui::idAboutWebLabel2, RGB(0, 0, 255), "the other link"},
    };
    // The parent answers by setting colours in the device context it is handed, so a memory
    // context is enough and nothing has to be painted.
    const base::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    for (const TCase& c : cases) {
        // The text colour is set to RGB(1, 2, 3) before each message. Without that, a label whose
        // colour was not set could pass on the colour left by the row before, as with the two blue
        // links.
        SCOPED_TRACE(c.Why);
        ::SetTextColor(dc.get(), RGB(1, 2, 3));
        const HWND label = ::GetDlgItem(about.Handle(), c.Id);
        ASSERT_NE(label, nullptr);
        const LRESULT brush =
            ::SendMessageW(about.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.get()),
                           reinterpret_cast<LPARAM>(label));
        EXPECT_EQ(::GetTextColor(dc.get()), c.Text);
        EXPECT_EQ(::GetBkColor(dc.get()), ::GetSysColor(COLOR_BTNFACE));
        // Handles can be compared because the system keeps one brush for each system colour. It
        // belongs to the system, so nobody deletes it here.
        EXPECT_EQ(brush, reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE)));
    }
}

}  // namespace
