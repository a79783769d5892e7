// The focused row's reason in the status bar's second part, as focus moves
// by a click or a key; the scan's text stays in the first part.
#include <gtest/gtest.h>

#include "main_form_fixture.h"
#include "support/scratch.h"
#include "ui/ScanWindow.h"
#include "ui_test_support.h"

namespace {

using test_support::Narrow;

class ReasonInViewTest : public main_form_test::MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        const struct {
            const wchar_t* Data;
            scan::TMissingPart Part;
            const wchar_t* Missing;
        } rows[] = {
            {L"C:\\OldApp\\app.exe", scan::TMissingPart::mpFolder, L"C:\\OldApp\\"},
            {L"C:\\Windows\\gone.dll", scan::TMissingPart::mpFile, L"C:\\Windows\\gone.dll"},
            {L"C:\\Other\\x.exe", scan::TMissingPart::mpFolder, L"C:\\Other\\"},
        };
        for (const auto& row : rows) {
            scan::TFinding finding = test_support::FindingOf(
                L"HKEY_CURRENT_USER: \\Software\\Vendor", L"Path", row.Data, REG_SZ);
            finding.Reason = {row.Data, row.Missing, row.Part, scan::TFailedText::ftData};
            form.ScanWindow().AddFinding(finding);
        }
        form.StatusBar1.SetText(L"Number of invalid references: 3");
        app.ProcessMessages();
    }
    std::string Reason() const { return Narrow(form.StatusBar1.Text(ui::kReasonPart)); }
    void ClickRow(size_t row) {
        const RECT r = form.EnhListView1.ItemBounds(row);
        ui_test_support::ClickAt(form.EnhListView1.Handle(),
                                 POINT{r.left + 20, (r.top + r.bottom) / 2});
        app.ProcessMessages();
    }
};

TEST_F(ReasonInViewTest, FollowsTheFocusedRowByMouseAndKeyboard) {
    EXPECT_EQ(Reason(), "");
    ClickRow(0);
    EXPECT_EQ(Reason(), "The folder C:\\OldApp\\ does not exist.");
    ui_test_support::PostKey(form.EnhListView1.Handle(), VK_DOWN);
    app.ProcessMessages();
    EXPECT_EQ(Reason(), "The file gone.dll does not exist in C:\\Windows\\.");
    ClickRow(2);
    EXPECT_EQ(Reason(), "The folder C:\\Other\\ does not exist.");
    // The scan's text keeps its own part.
    EXPECT_EQ(Narrow(form.StatusBar1.Text()), "Number of invalid references: 3");
    // Start clears the details, and the reason with them.
    form.ScanWindow().ClearDetails();
    EXPECT_EQ(Reason(), "");
}

}  // namespace
