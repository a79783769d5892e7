// The program's button on the taskbar: the progress it shows and its flash.
//
// ITaskbarButton is what a window asks of its button; TTaskbarButton is the
// system's, through ITaskbarList3. The shell sends each top-level window the
// registered message "TaskbarButtonCreated" once its button exists (again
// after the shell restarts); only then is the taskbar list made and used.
// Until that message comes, and where the list cannot be made, the progress
// is only remembered and shows nowhere. COM is the application's
// (win32/application.h); the list is released before the application goes.
//
// Error model: nothing here fails or throws. A taskbar that is missing or
// refuses a call is passed over: the button is decoration.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include "win32/com.h"

namespace win32 {

enum class TTaskbarProgress {
    tpNone,           // the plain button
    tpIndeterminate,  // work of unknown length under way
};

class ITaskbarButton {
public:
    virtual ~ITaskbarButton() = default;
    virtual void SetProgress(TTaskbarProgress progress) = 0;
    // Flashes the button until the window comes to the front, unless it is
    // in front already.
    virtual void Flash() = 0;
};

// The identifier of the registered message "TaskbarButtonCreated".
UINT TaskbarButtonCreatedMessage();

class TTaskbarButton final : public ITaskbarButton {
public:
    TTaskbarButton() = default;
    TTaskbarButton(const TTaskbarButton&) = delete;
    TTaskbarButton& operator=(const TTaskbarButton&) = delete;

    // Every message of the window whose button this is, before the window
    // handles it: WM_CREATE lets "TaskbarButtonCreated" through to an
    // elevated window, that message makes the list and shows the progress,
    // WM_DESTROY lets the window go. It never handles the message itself.
    void WindowMessage(HWND window, UINT message);

    void SetProgress(TTaskbarProgress progress) override;
    void Flash() override;

    TTaskbarProgress Progress() const noexcept { return FProgress; }
    // The shell said the button exists and the taskbar list was made.
    bool Connected() const noexcept { return static_cast<bool>(FList); }

private:
    void ShowProgress();

    HWND FWindow = nullptr;
    UniqueComPtr<ITaskbarList3> FList;
    TTaskbarProgress FProgress = TTaskbarProgress::tpNone;
};

}  // namespace win32
