// Remove in the real window when a key that cannot be opened ends it: the
// application's error box, and after it the box that counts the values left
// unchanged, when there are any.
#include <string>
#include <vector>

#include "main_form_fixture.h"
#include "support/scratch.h"
#include "ui_test_support.h"

namespace {

using test_support::Narrow;
using test_support::TScratchKey;

using RemoveErrorTest = main_form_test::MainFormTest;

TEST_F(RemoveErrorTest, TheValuesLeftAreCountedAfterTheErrorBox) {
    // The row of key "Gone" names a key that is not there; every other row
    // names a value that changed since the scan, which Remove leaves.
    struct TCase {
        const char* What;
        std::vector<const wchar_t*> Rows;  // in list order
        const char* Notice;                // empty: no box after the error
    };
    const TCase cases[] = {
        {"nothing left", {L"Gone"}, ""},
        {"one left before the key that is gone",
         {L"Before", L"Gone"},
         "1 of the selected entries was left in the Registry: it changed since the scan, or its "
         "backup could not hold it."},
        {"left before and after it",
         {L"Before", L"Gone", L"After"},
         "2 of the selected entries were left in the Registry: they changed since the scan, or "
         "their backup could not hold them."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TScratchKey scratch(L"UiRemoveError");
        form.ScanWindow().ClearFindings();
        std::vector<std::wstring> changed;
        for (const wchar_t* sub : c.Rows) {
            const bool gone = std::wstring(sub) == L"Gone";
            if (!gone) {
                scratch.SetString(sub, L"Path", L"C:\\OrvaneGone\\now.exe");
                changed.push_back(sub);
            }
            form.ScanWindow().AddFinding(test_support::FindingOf(
                L"HKEY_CURRENT_USER: \\" + scratch.PathOf(sub), L"Path",
                gone ? L"C:\\OrvaneGone\\x.exe" : L"C:\\OrvaneGone\\listed.exe"));
        }
        for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i)
            form.EnhListView1.SetItemState(static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
        ASSERT_TRUE(form.RemoveBtn.Enabled()) << "rows listed, no scan: Remove enabled";
        app.Boxes.clear();
        app.Answer = IDYES;  // to the question whether to remove

        ::SendMessageW(form.RemoveBtn.Handle(), BM_CLICK, 0, 0);

        ASSERT_EQ(app.Boxes.size(), *c.Notice != '\0' ? 3u : 2u);
        EXPECT_EQ(Narrow(app.Boxes[0].Caption), "Warning");
        const ui_test_support::TBox& error = app.Boxes[1];
        EXPECT_EQ(Narrow(error.Text),
                  "Error opening registry key \\" + Narrow(scratch.PathOf(L"Gone")) + ".");
        EXPECT_EQ(Narrow(error.Caption), "Orvane");
        EXPECT_EQ(error.Type, UINT(MB_OK | MB_ICONERROR));
        if (*c.Notice != '\0') {
            const ui_test_support::TBox& notice = app.Boxes[2];
            EXPECT_EQ(Narrow(notice.Text), c.Notice);
            EXPECT_EQ(Narrow(notice.Caption), "Information");
            EXPECT_EQ(notice.Type, UINT(MB_OK | MB_ICONINFORMATION));
            EXPECT_EQ(notice.Owner, form.Handle());
        }
        for (const std::wstring& sub : changed)
            EXPECT_TRUE(scratch.ValueExists(sub, L"Path")) << Narrow(sub) << " was left";
        EXPECT_TRUE(form.RemoveBtn.Enabled()) << "no rescan";
    }
}

}  // namespace
