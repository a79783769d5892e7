// Remove in the real window deletes the values of the rows the user
// selected and no other, however the rows were selected and in whatever
// order the list shows them.
#include <set>

#include "main_form_fixture.h"
#include "ui_test_support.h"

namespace {

using namespace main_form_test;
using ui_test_support::TKeysHeld;

TEST_F(MainFormTest, RemoveTakesTheRowsSelectedInTheSortedListAndNoOthers) {
    // Ten values whose data sort V9 first when the list is sorted by data
    // descending; each is listed twice, under HKCU and under HKU.
    constexpr int kValues = 10;
    const TScratchKey key(L"UiRemoveSelection");
    key.CreateKey(L"");
    for (int i = 0; i < kValues; ++i)
        key.SetString(L"", L"V" + std::to_wstring(i),
                      L"C:\\OrvaneTest\\UiRemoveSelection\\gone\\f" + std::to_wstring(i) + L".exe");
    form.StartBtnClick();
    form.EnhListView1.Sort(3, win32::TSortDirection::sdDescending);
    app.ProcessMessages();

    // The list rows of the key's values, in the order shown.
    std::vector<size_t> mine;
    for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i)
        if (test_support::CaptionOf(form.ScanWindow().FindingAt(i)).find(key.Path()) !=
            std::wstring::npos)
            mine.push_back(i);
    ASSERT_EQ(mine.size(), static_cast<size_t>(kValues) * 2);
    ASSERT_EQ(mine.back() - mine.front() + 1, mine.size()) << "they sort together";
    const size_t first = mine.front();

    const auto click = [&](size_t row, WPARAM keys) {
        form.EnhListView1.EnsureVisible(row);
        const RECT r = form.EnhListView1.ItemBounds(row);
        ui_test_support::ClickAt(form.EnhListView1.Handle(),
                                 POINT{r.left + 20, (r.top + r.bottom) / 2}, keys);
        app.ProcessMessages();
    };
    // A click, Shift+click six rows on (V7, V6 and V5, both copies), then
    // Ctrl+click on both copies of V6.
    click(first + 4, 0);
    {
        const TKeysHeld shift{VK_SHIFT};
        click(first + 9, MK_SHIFT);
    }
    {
        const TKeysHeld control{VK_CONTROL};
        click(first + 6, MK_CONTROL);
        click(first + 7, MK_CONTROL);
    }
    std::set<std::wstring> chosen;
    for (const size_t row : {first + 4, first + 5, first + 8, first + 9})
        chosen.insert(form.ScanWindow().FindingAt(row).Name);
    ASSERT_EQ(chosen, (std::set<std::wstring>{L"V7", L"V5"}));
    ASSERT_EQ(form.ScanWindow().SelectedFindingCount(), 4u);

    app.Boxes.clear();
    app.Answer = IDYES;
    Click(form.RemoveBtn);
    ASSERT_FALSE(app.Boxes.empty());
    EXPECT_EQ(Narrow(app.Boxes[0].Text),
              "Are you sure you want to remove 4 selected entries from the Registry?");
    for (int i = 0; i < kValues; ++i) {
        const std::wstring name = L"V" + std::to_wstring(i);
        EXPECT_EQ(key.ValueExists(L"", name), chosen.count(name) == 0) << Narrow(name);
    }
    EXPECT_EQ(RowsUnder(key.Path()), static_cast<size_t>(kValues - 2) * 2)
        << "the rescan lists the values left";
}

}  // namespace
