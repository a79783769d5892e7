// Open in Registry Editor when the editor's last key cannot be saved: its own
// error, and the editor is not started.
#include <gtest/gtest.h>

#include <string>

#include "ui/MessageTexts.h"
#include "ui/RegistryEditor.h"
#include "base/app_error.h"
#include "base/system_message.h"
#include "support/scratch.h"
#include "ui_test_support.h"

namespace {

using test_support::Narrow;

LSTATUS WINAPI DenyCreate(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                          LPDWORD) {
    return ERROR_ACCESS_DENIED;
}
LSTATUS WINAPI DenySet(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) {
    return ERROR_ACCESS_DENIED;
}

TEST(RegistryEditorTest, ALastKeyThatCannotBeSavedHasItsOwnError) {
    scan::TRegistryApi denyCreate = scan::SystemRegistryApi();
    denyCreate.CreateKeyEx = DenyCreate;
    // A separate copy, so key creation here is still the system's and only the writing of the
    // value is refused.
    scan::TRegistryApi denySet = scan::SystemRegistryApi();
    denySet.SetValueEx = DenySet;
    const std::wstring expected =
        L"Can not save the Registry Editor's last key in HKEY_CURRENT_USER\\Software\\Microsoft\\"
        L"Windows\\CurrentVersion\\Applets\\Regedit (" +
        base::SystemMessage(ERROR_ACCESS_DENIED) + L")";
    // Pointers to the tables let the trace tell by address which case is running.
    for (const scan::TRegistryApi* api : {&denyCreate, &denySet}) {
        SCOPED_TRACE(api == &denyCreate ? "the key cannot be made" : "the value cannot be written");
        ui_test_support::TTestApplication app;
        try {
            ui::OpenInRegistryEditor(app, nullptr, {HKEY_CURRENT_USER, L"\\Software\\X"}, *api);
            ADD_FAILURE() << "no error";
        } catch (const base::EAppError& error) {
            EXPECT_EQ(Narrow(ui::MessageText(error.Message())), Narrow(expected));
        }
        EXPECT_TRUE(app.Shell.Urls.empty()) << "the editor was started";
    }
}

}  // namespace
