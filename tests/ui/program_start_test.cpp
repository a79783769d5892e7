// Program start when the main window cannot be made whole: a control the
// system refuses to create (injected by a hook on window creation) ends
// start-up with the error box and exit status 1, and leaves no window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "support/scratch.h"
#include "ui/MainUnit.h"
#include "ui/ProgramStart.h"
#include "ui_test_support.h"

namespace {

using test_support::Narrow;

// Refuses every window of the class named here.
const wchar_t* gRefusedClass = nullptr;

LRESULT CALLBACK RefuseClass(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && gRefusedClass != nullptr) {
        const LPCWSTR name = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass;
        if (!IS_INTRESOURCE(name) && ::lstrcmpiW(name, gRefusedClass) == 0) return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(ProgramStart, AControlThatCannotBeMadeEndsStartUpWithItsErrorAndStatus1) {
    struct TCase {
        const wchar_t* Class;
        const char* Error;
    };
    const TCase cases[] = {
        {STATUSCLASSNAMEW, "Can not create the control msctls_statusbar32."},
        {WC_LISTVIEWW, "Can not create the control SysListView32."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Class));
        gRefusedClass = c.Class;
        const HHOOK hook =
            ::SetWindowsHookExW(WH_CBT, &RefuseClass, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        ui_test_support::TTestApplication app;
        const int status = ui::RunProgram(app, SW_HIDE);
        ::UnhookWindowsHookEx(hook);
        gRefusedClass = nullptr;
        EXPECT_EQ(status, 1);
        ASSERT_EQ(app.Boxes.size(), 1u);
        EXPECT_EQ(Narrow(app.Boxes[0].Text), c.Error);
        EXPECT_EQ(Narrow(app.Boxes[0].Caption), "Orvane");
        EXPECT_EQ(app.Boxes[0].Type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_TRUE(ui_test_support::ThreadWindows(ui::kMainClassName).empty())
            << "a half-made window is left";
    }
}

}  // namespace
