// The real window over what two installer engines left in the registry of
// this prefix after their programs' folders were deleted (installers_test.sh
// installs them, deletes the folders and runs each test on its own, checking
// the registry between them): a thorough scan, Ctrl+A, Remove and Yes
// delete every row but Windows Installer's own records, which stay listed
// and in the registry; Restore in the Backups window writes back every value
// of the newest backup.
//
// Error model: a failure is the test's; nothing is written but through the
// window's own commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "restore/backup_list.h"
#include "restore/restore_command.h"
#include "scan/finding_kind.h"
#include "support/scratch.h"
#include "ui/BackupsUnit.h"
#include "ui/CommandIds.h"
#include "ui/MessageTexts.h"
#include "main_form_fixture.h"
#include "ui_test_support.h"

namespace {

using test_support::Narrow;
using ui_test_support::TPumpAction;

// The folders the installers' programs lived in, as the values name them.
const std::vector<std::wstring> kProgramFolders = {L"C:\\Program Files\\Probe Tools",
                                                   L"C:\\Program Files\\Probe Notes"};

std::wstring Upper(std::wstring text) {
    if (!text.empty()) ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

bool NamesAProgramFolder(const scan::TFinding& finding) {
    for (const std::wstring& folder : kProgramFolders)
        for (const std::wstring* text : {&finding.Name, &finding.Data})
            if (Upper(*text).find(Upper(folder)) != std::wstring::npos) return true;
    return false;
}

bool IsProtected(const scan::TFinding& finding) {
    return scan::IsProtectedKind(scan::KindOf(finding.Key));
}

// Whether the finding's value is in the registry now.
bool ValueExists(const scan::TFinding& finding) {
    const std::wstring path = finding.Key.Path.empty() || finding.Key.Path[0] != L'\\'
                                  ? finding.Key.Path
                                  : finding.Key.Path.substr(1);
    return ::RegGetValueW(finding.Key.Root, path.c_str(), finding.Name.c_str(),
                          RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, nullptr,
                          nullptr) == ERROR_SUCCESS;
}

std::string Describe(const scan::TFinding& finding) {
    return Narrow(test_support::CaptionOf(finding) + L" | " + finding.Name + L" | " + finding.Data);
}

class InstallerLeftoversWindowTest : public main_form_test::MainFormTest {
protected:
    std::vector<scan::TFinding> Rows() const {
        std::vector<scan::TFinding> rows;
        for (size_t i = 0; i < form.ScanWindow().FindingCount(); ++i)
            rows.push_back(form.ScanWindow().FindingAt(i));
        return rows;
    }
    // Ctrl+A in the list, as the keyboard sends it.
    void SelectAll() {
        ::SetFocus(form.EnhListView1.Handle());
        const ui_test_support::TKeysHeld control{VK_CONTROL};
        ::SendMessageW(form.EnhListView1.Handle(), WM_KEYDOWN, 'A', 1);
        ::SendMessageW(form.EnhListView1.Handle(), WM_KEYUP, 'A', 1 | (3LL << 30));
        app.ProcessMessages();
    }
};

TEST_F(InstallerLeftoversWindowTest, ThoroughScanSelectAllRemoveYesKeepsOnlyTheInstallerRows) {
    ::SendMessageW(form.Handle(), WM_COMMAND, ui::idThoroughScan1, 0);
    ASSERT_TRUE(form.ThoroughScanChecked());
    Click(form.StartBtn);
    const std::vector<scan::TFinding> before = Rows();
    size_t ofFolders = 0, kept = 0;
    for (const scan::TFinding& row : before) {
        ofFolders += NamesAProgramFolder(row) ? 1 : 0;
        kept += IsProtected(row) ? 1 : 0;
    }
    ASSERT_GT(ofFolders, 0u) << "the thorough scan lists nothing of the deleted folders";
    ASSERT_GT(kept, 0u) << "no Windows Installer record is listed";
    ASSERT_GT(before.size(), kept) << "nothing to remove";

    SelectAll();
    ASSERT_EQ(form.ScanWindow().SelectedFindingCount(), before.size()) << "Ctrl+A selects all";
    app.Answer = IDYES;
    Click(form.RemoveBtn);  // asks, deletes, backs up and scans again

    ASSERT_FALSE(app.Boxes.empty()) << "Remove asked nothing";
    EXPECT_EQ(app.Boxes[0].Type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO))
        << Narrow(app.Boxes[0].Text);
    for (const scan::TFinding& row : before) {
        if (IsProtected(row))
            EXPECT_TRUE(ValueExists(row)) << "a protected row was deleted: " << Describe(row);
        else
            EXPECT_FALSE(ValueExists(row)) << "a selected row was left: " << Describe(row);
    }
    const std::vector<scan::TFinding> after = Rows();
    for (const scan::TFinding& row : after)
        EXPECT_TRUE(IsProtected(row)) << "listed after Remove: " << Describe(row);
    EXPECT_EQ(after.size(), kept) << "the Windows Installer rows are listed again";
}

TEST_F(InstallerLeftoversWindowTest, RestoreInTheBackupsWindowWritesBackEveryValue) {
    const std::vector<restore::TBackupListItem> backups = restore::ListBackups();
    ASSERT_EQ(backups.size(), 1u) << "one Remove, one backup";
    ASSERT_TRUE(backups[0].Readable);
    ASSERT_GT(backups[0].ValueCount, 0u);

    // The newest backup is selected when the window opens: Restore, then
    // Escape once the closing notice is told.
    TPumpAction restore(ui_test_support::PressRestoreOnceShown);
    TPumpAction close([&] {
        const std::vector<HWND> windows = ui_test_support::ThreadWindows(ui::kBackupsClassName);
        if (!restore.Done() || app.Boxes.empty() || windows.empty()) return false;
        ui_test_support::PostKey(::GetDlgItem(windows.front(), ui::idBackupsListView1), VK_ESCAPE);
        return true;
    });
    ::SendMessageW(form.Handle(), WM_COMMAND, ui::idBackups1, 0);  // returns once it closed
    ASSERT_TRUE(close.Done());
    ASSERT_EQ(app.Boxes.size(), 1u) << "a question besides the closing notice";
    EXPECT_EQ(Narrow(app.Boxes[0].Text),
              Narrow(ui::MessageText(restore::RestoreSummary(backups[0].ValueCount, 0, 0, {}))));
}

}  // namespace
