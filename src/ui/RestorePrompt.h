// TMessageBoxPrompt: the restore's questions and notices as the
// application's message boxes, owned by a window: the question a warning
// box with "&Yes", "&No" and "Cancel", the notice an information box, the
// error the application's default error box (its title as caption), each
// worded by the window (ui/MessageTexts.h).
//
// Errors: none of its own; what the message boxes raise passes through.
#pragma once

#include <windows.h>

#include "restore/restore_prompt.h"
#include "win32/application.h"

namespace ui {

class TMessageBoxPrompt final : public restore::IRestorePrompt {
public:
    TMessageBoxPrompt(win32::TApplication& app, HWND owner) : FApp(app), FOwner(owner) {}

    restore::TRestoreAnswer Ask(const base::TMessage& question) override;
    void Inform(const base::TMessage& notice) override;
    void Error(const base::TMessage& error) override;

private:
    win32::TApplication& FApp;
    HWND FOwner;
};

}  // namespace ui
