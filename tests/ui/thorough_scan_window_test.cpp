// Settings > Thorough Scan and the row's infotip, in the real window over
// the real registry: the check item is unchecked at the start, chooses the
// check of the next Start, cannot change during a scan, and each row tells
// why it is listed.
#include "scan/key_caption.h"
#include "main_form_fixture.h"

namespace {

using namespace main_form_test;

class ThoroughScanWindowTest : public MainFormTest {
protected:
    ThoroughScanWindowTest() {
        FKey.SetString(L"", L"Quoted", L"\"C:\\OrvaneGone\\quoted.exe\" \"%1\"");
        FKey.SetString(L"", L"Plain", L"C:\\OrvaneGone\\plain.exe");
        FKey.SetString(L"", L"C:\\OrvaneGone\\named.exe.FriendlyAppName", L"Named");
    }

    bool ItemChecked() const {
        return (::GetMenuState(form.MainMenu1.get(), ui::idThoroughScan1, MF_BYCOMMAND) &
                MF_CHECKED) != 0;
    }
    void ChooseItem() { ::SendMessageW(form.Handle(), WM_COMMAND, ui::idThoroughScan1, 0); }

    // The names of the rows under the scratch key in HKEY_CURRENT_USER.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i) {
            const scan::TFinding& f = form.ScanWindow().FindingAt(i);
            if (f.Key.Root == HKEY_CURRENT_USER &&
                f.Key.Path.rfind(L"\\Software\\OrvaneTest\\UiThorough", 0) == 0)
                names.push_back(f.Name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The infotip the list asks its parent for, as the list view asks it.
    std::wstring InfoTip(const std::wstring& name, int capacity = 1024) const {
        int row = -1;
        for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i)
            if (form.ScanWindow().FindingAt(i).Name == name &&
                form.ScanWindow().FindingAt(i).Key.Root == HKEY_CURRENT_USER)
                row = static_cast<int>(i);
        EXPECT_GE(row, 0) << Narrow(name);
        std::vector<wchar_t> text(static_cast<size_t>(capacity) + 1, L'#');
        NMLVGETINFOTIPW tip{};
        tip.hdr.hwndFrom = form.EnhListView1.Handle();
        tip.hdr.idFrom = ui::idEnhListView1;
        tip.hdr.code = LVN_GETINFOTIPW;
        tip.pszText = text.data();
        tip.cchTextMax = capacity;
        tip.iItem = row;
        ::SendMessageW(::GetParent(form.EnhListView1.Handle()), WM_NOTIFY, ui::idEnhListView1,
                       reinterpret_cast<LPARAM>(&tip));
        EXPECT_EQ(text[static_cast<size_t>(capacity)], L'#') << "written past its buffer";
        return text.data();
    }

    TScratchKey FKey{L"UiThorough"};
};

TEST_F(ThoroughScanWindowTest, TheItemChoosesTheCheckOfTheNextStart) {
    const std::vector<std::wstring> standard = {L"C:\\OrvaneGone\\named.exe.FriendlyAppName",
                                                L"Plain"};
    EXPECT_FALSE(ItemChecked()) << "unchecked at the start";
    form.StartBtnClick();
    EXPECT_EQ(Names(), standard);

    ChooseItem();
    EXPECT_TRUE(ItemChecked());
    EXPECT_TRUE(form.ThoroughScanChecked());
    bool checkedInside = false;
    TPumpAction during([&] {
        if (!form.ScanWindow().Commands().Pumping()) return false;
        ChooseItem();  // grayed while a scan runs: nothing changes
        checkedInside = ItemChecked() && form.ThoroughScanChecked();
        return true;
    });
    form.StartBtnClick();
    ASSERT_TRUE(during.Done());
    EXPECT_TRUE(checkedInside);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"C:\\OrvaneGone\\named.exe.FriendlyAppName",
                                                  L"Plain", L"Quoted"}));

    ChooseItem();
    EXPECT_FALSE(ItemChecked());
    form.StartBtnClick();
    EXPECT_EQ(Names(), standard);
}

TEST_F(ThoroughScanWindowTest, EachRowTellsWhyItIsListed) {
    EXPECT_NE(form.EnhListView1.ExtendedStyle() & LVS_EX_INFOTIP, 0u);
    ChooseItem();
    form.StartBtnClick();
    EXPECT_EQ(InfoTip(L"Quoted"), L"The folder C:\\OrvaneGone\\ does not exist.");
    EXPECT_EQ(InfoTip(L"Plain"), L"The folder C:\\OrvaneGone\\ does not exist.");
    EXPECT_EQ(InfoTip(L"C:\\OrvaneGone\\named.exe.FriendlyAppName"),
              L"The value's name refers to the folder C:\\OrvaneGone\\, which does not exist.");
    EXPECT_EQ(InfoTip(L"Plain", 11), L"The folder");  // cut to the buffer

    // A file in a folder that is there.
    FKey.SetString(L"", L"Plain", L"C:\\windows\\orvgone.exe /x");
    form.StartBtnClick();
    EXPECT_EQ(InfoTip(L"Plain"), L"The file orvgone.exe does not exist in C:\\windows\\.");
}

}  // namespace
