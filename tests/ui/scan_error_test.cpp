// An error that ends a scan, in the real window: the window's cursor goes
// through the scripted registry table (scripted_registry.h), so that the scan
// ends with "Can not open key ..." at the same place every time.
#include <string>

#include "scan/key_caption.h"
#include "main_form_fixture.h"
#include "scripted_registry.h"

namespace {

using namespace main_form_test;
using ui_test_support::RegistryScript;
using ui_test_support::TRegistryScript;

TEST(ScanError, EndsAsAStoppedScanThroughTheRealWindow) {
    ASSERT_NE(scan::SystemRegistryApi().NativeOpenKeyEx, nullptr)
        << "the walk opens subkeys natively";
    const TScratchKey scratch(L"UiScanError");
    scratch.SetString(L"Parent", L"Stale", L"C:\\OrvaneGone\\parent.exe");
    scratch.SetString(L"Parent\\OvChild", L"Stale", L"C:\\OrvaneGone\\child.exe");
    scratch.CreateKey(L"Other");
    RegistryScript() = TRegistryScript{L"OvChild", scratch.PathOf(L"Parent"), {}};
    const std::string error =
        "Can not open key \\" + Narrow(scratch.PathOf(L"Parent")) + " in HKEY_CURRENT_USER.";

    struct TCase {
        const char* What;
        bool ByRemove;  // the scan that ends Remove, else Start's
    };
    for (const TCase c : {TCase{"Start", false}, TCase{"Remove's scan", true}}) {
        SCOPED_TRACE(c.What);
        ui_test_support::TTestApplication app;
        ui::TMainForm form(app, ignore::DefaultIgnoreListPath(),
                           ui_test_support::ScriptedRegistryApi());
        form.Create();
        form.Show(SW_SHOWNORMAL);
        app.ProcessMessages();
        if (c.ByRemove) {
            // A row of a value that is no longer there: Remove passes over it
            // and scans again.
            scan::TFinding gone;
            gone.Key = scan::TRegistryKey{HKEY_CURRENT_USER, L"\\" + scratch.PathOf(L"Other")};
            gone.Name = L"Gone";
            gone.Data = L"C:\\OrvaneGone\\x.exe";
            form.ScanWindow().AddFinding(std::move(gone));
            ASSERT_TRUE(form.RemoveBtn.Enabled()) << "rows listed, no scan: Remove enabled";
            form.EnhListView1.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            app.Answer = IDYES;
        }

        ::SendMessageW((c.ByRemove ? form.RemoveBtn : form.StartBtn).Handle(), BM_CLICK, 0, 0);

        ASSERT_FALSE(app.Boxes.empty());
        const ui_test_support::TBox& box = app.Boxes.back();
        EXPECT_EQ(Narrow(box.Text), error);
        EXPECT_EQ(Narrow(box.Caption), "Orvane");
        EXPECT_EQ(box.Type, UINT(MB_OK | MB_ICONERROR));
        EXPECT_EQ(app.Boxes.size(), c.ByRemove ? 2u : 1u) << "the question, then the error alone";
        // The rows found before the error stay, Parent's among them.
        const size_t rows = form.ScanWindow().FindingCount();
        size_t parentRows = 0;
        for (size_t i = 0; i < rows; ++i)
            if (scan::KeyCaptionOf(form.ScanWindow().FindingAt(i).Key)
                    .find(L"UiScanError\\Parent") != std::wstring::npos)
                ++parentRows;
        EXPECT_EQ(parentRows, 1u);
        EXPECT_EQ(form.StartBtn.Enabled(), true);
        EXPECT_EQ(form.StopBtn.Enabled(), false);
        EXPECT_EQ(form.RemoveBtn.Enabled(), true);
        EXPECT_EQ(Narrow(form.StatusBar1.Text()),
                  "Number of invalid references: " + std::to_string(rows));
        EXPECT_FALSE(form.ScanWindow().Commands().Pumping());

        // The window takes the next Start as after any scan.
        app.Boxes.clear();
        RegistryScript() = TRegistryScript{};
        ::SendMessageW(form.StartBtn.Handle(), BM_CLICK, 0, 0);
        EXPECT_TRUE(app.Boxes.empty() || Narrow(app.Boxes[0].Caption) == "Information");
        EXPECT_GT(form.ScanWindow().FindingCount(), rows) << "OvChild's row now found too";
        RegistryScript() = TRegistryScript{L"OvChild", scratch.PathOf(L"Parent"), {}};
    }
    RegistryScript() = TRegistryScript{};
}

}  // namespace
