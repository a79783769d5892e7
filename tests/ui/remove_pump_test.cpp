// Remove of many rows in the real window: its event pump runs while the
// values are read for the backup and deleted, the buttons stay as they
// were, and no command starts inside it; a close waits for it.
#include "scan/key_caption.h"
#include "main_form_fixture.h"

namespace {

using namespace main_form_test;

class RemovePumpTest : public MainFormTest {
protected:
    // Scans, then selects the rows of `key`; answers how many.
    size_t ScanAndSelect(const TScratchKey& key) {
        form.StartBtnClick();
        size_t selected = 0;
        for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i) {
            if (scan::KeyCaptionOf(form.ScanWindow().FindingAt(i).Key).find(key.Path()) ==
                std::wstring::npos)
                continue;
            form.EnhListView1.SetItemState(static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
            ++selected;
        }
        app.ProcessMessages();
        app.Boxes.clear();
        app.Answer = IDYES;
        return selected;
    }

    // Values V0, V1, ... of `key` still there.
    static int ValuesLeft(const TScratchKey& key, int count) {
        int left = 0;
        for (int i = 0; i < count; ++i) left += key.ValueExists(L"", L"V" + std::to_wstring(i));
        return left;
    }
};

TEST_F(RemovePumpTest, EventsRunWhileItDeletesAndNoCommandStarts) {
    constexpr int kValues = 1500;
    const TScratchKey key(L"UiRemovePump");
    SetStaleValues(key, kValues);
    ASSERT_EQ(ScanAndSelect(key), static_cast<size_t>(kValues) * 2) << "under HKCU and HKU";
    const size_t rows = form.ScanWindow().FindingCount();
    const std::wstring status = form.StatusBar1.Text();

    std::optional<TButtonStates> during;
    int deletedWhenSeen = -1;
    TPumpAction inside([&] {
        // Inside Remove, before its scan: the old rows are still listed.
        if (!form.ScanWindow().Commands().Pumping() || form.ScanWindow().FindingCount() != rows)
            return false;
        during = States();
        deletedWhenSeen = kValues - ValuesLeft(key, kValues);
        Click(form.StartBtn);
        Click(form.RemoveBtn);
        form.StartBtnClick();
        form.RemoveBtnClick();
        EXPECT_EQ(form.ScanWindow().FindingCount(), rows) << "no scan started";
        EXPECT_EQ(Narrow(form.StatusBar1.Text()), Narrow(status));
        EXPECT_EQ(app.Boxes.size(), 1u) << "no second question";
        return true;
    });
    Click(form.RemoveBtn);

    ASSERT_TRUE(inside.Done()) << "no event ran during Remove";
    EXPECT_EQ(*during, (TButtonStates{true, false, true})) << "the buttons as before Remove";
    EXPECT_GE(deletedWhenSeen, 0);
    ASSERT_FALSE(app.Boxes.empty());
    EXPECT_EQ(Narrow(app.Boxes[0].Caption), "Warning");
    EXPECT_EQ(ValuesLeft(key, kValues), 0);
    EXPECT_EQ(RowsUnder(key.Path()), 0u) << "the list is a fresh scan's";
    EXPECT_FALSE(form.ScanWindow().Commands().Pumping());
}

TEST_F(RemovePumpTest, AClosePassedToItLetsTheDeletingFinishThenTheWindowGoes) {
    constexpr int kValues = 1500;
    const TScratchKey key(L"UiRemoveClose");
    SetStaleValues(key, kValues);
    ScanAndSelect(key);
    const size_t rows = form.ScanWindow().FindingCount();

    TPumpAction close([&] {
        if (!form.ScanWindow().Commands().Pumping()) return false;
        ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
        EXPECT_NE(form.Handle(), nullptr) << "not while Remove runs";
        return true;
    });
    Click(form.RemoveBtn);

    ASSERT_TRUE(close.Done());
    EXPECT_EQ(ValuesLeft(key, kValues), 0) << "every confirmed value deleted";
    EXPECT_EQ(form.Handle(), nullptr) << "closed once Remove returned";
    EXPECT_EQ(form.ScanWindow().FindingCount(), rows) << "no scan after it";
}

}  // namespace
