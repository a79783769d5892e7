/*
 * Checks that the remove command leaves values under two protected registry places alone, even
 * when their rows are selected. The fixture creates a real value in each place and one plain value
 * in the scratch key, and the tests put the rows into the window by hand instead of scanning. One
 * test selects only protected rows and expects an information message; the other mixes in the
 * plain row and expects a question, one deletion and a backup of that value alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remove_command_fixture.h"

namespace {

using namespace removal_test_support;
using base::TMessage;
using base::TMessageId;
using scan::TMessageKind;
using test_support::Narrow;

// Keys of the two protected kinds under HKEY_CURRENT_USER, each holding a
// stale value, and a plain row beside them in the scratch key.
class RemoveProtectedTest : public RemoveTest {
protected:
    // The last part of each path belongs to the test, so deleting these trees leaves the parent
    // keys and their other contents in place.
    const std::vector<std::wstring> FProtectedKeys = {
        L"Software\\Policies\\OrvaneTestProtected",
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\OrvaneTestProtected"};
    const std::wstring FStale = L"C:\\OrvaneGone\\p.exe";

    void SetUp() override {
        // Each tree is deleted before it is created, so leftovers of a run that was cut short
        // cannot affect this one.
        for (const std::wstring& path : FProtectedKeys) {
            ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
            base::UniqueHkey created;
            ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                        KEY_SET_VALUE, nullptr, created.put(), nullptr),
                      ERROR_SUCCESS);
            const std::vector<BYTE> data = BytesOf(FStale);
            ASSERT_EQ(::RegSetValueExW(created.get(), L"Kept", 0, REG_SZ, data.data(),
                                       static_cast<DWORD>(data.size())),
                      ERROR_SUCCESS);
        }
        key.SetString(L"Plain", L"Gone", FStale);
    }
    void TearDown() override {
        for (const std::wstring& path : FProtectedKeys)
            ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    }

    void SelectProtectedRows() {
        for (const std::wstring& path : FProtectedKeys) {
            window.AddFinding({{HKEY_CURRENT_USER, L"\\" + path}, {}, L"Kept", FStale, REG_SZ});
            // back() is the row just added, so this must directly follow AddFinding.
            window.Selected.back() = true;
        }
    }
    // RegGetValueW gets no buffers: success alone tells that Kept exists and is still a REG_SZ.
    bool ProtectedValuesStay() const {
        for (const std::wstring& path : FProtectedKeys)
            if (::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), L"Kept", RRF_RT_REG_SZ, nullptr,
                               nullptr, nullptr) != ERROR_SUCCESS)
                return false;
        return true;
    }
};

TEST_F(RemoveProtectedTest, OnlyProtectedRowsSelectedDeletesNothingAndSaysWhy) {
    SelectProtectedRows();
    window.AddFinding(RowFor(key, L"Plain", L"Gone"));  // listed, not selected

    command.Execute();

    ASSERT_EQ(window.Messages.size(), 1u);
    EXPECT_EQ(window.Messages[0].Kind, TMessageKind::mkInformation);
    EXPECT_EQ(window.Messages[0].Message,
              TMessage::Counted(TMessageId::miRemoveOnlyProtected, FProtectedKeys.size()));
    EXPECT_TRUE(ProtectedValuesStay());
    EXPECT_TRUE(key.ValueExists(L"Plain", L"Gone"));
    EXPECT_TRUE(RegFilesIn(backups).empty());
    // Two protected rows and the plain one make three.
    EXPECT_EQ(window.Findings.size(), FProtectedKeys.size() + 1);  // no scan ran
}

TEST_F(RemoveProtectedTest, WithOtherRowsTheQuestionCountsBothAndOnlyTheOthersGo) {
    SelectProtectedRows();
    AddSelected(L"Plain", L"Gone", REG_SZ, FStale);

    command.Execute();

    ASSERT_FALSE(window.Messages.empty());
    EXPECT_EQ(window.Messages[0].Kind, TMessageKind::mkWarning);
    // The question nests two counted messages: two values that stay and one that will be removed.
    EXPECT_EQ(window.Messages[0].Message,
              TMessage(TMessageId::miRemoveQuestionProtected,
                       {TMessage::Counted(TMessageId::miRemoveProtectedStay, FProtectedKeys.size()),
                        TMessage::Counted(TMessageId::miRemoveQuestion, 1)}));
    EXPECT_EQ(window.Messages.size(), 1u);  // nothing was left that needs a notice
    EXPECT_TRUE(ProtectedValuesStay());
    EXPECT_FALSE(key.ValueExists(L"Plain", L"Gone"));
    // The backup holds only what was deleted.
    const std::vector<BYTE> bytes = ReadBytes(OnlyBackup());
    // With fewer than two bytes, size() - 2 would wrap round to a huge length below.
    ASSERT_GE(bytes.size(), 2u);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"[HKEY_CURRENT_USER\\" + key.PathOf(L"Plain") + L"]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"OrvaneTestProtected"), std::wstring::npos);
}

}  // namespace
