/*
 * Shows the restore's messages in the application's boxes and turns the button pressed into the
 * answer the restore gets back.
 */
#include "ui/RestorePrompt.h"

#include "ui/MessageTexts.h"
#include "ui/Texts.h"

namespace ui {

restore::TRestoreAnswer TMessageBoxPrompt::Ask(const base::TMessage& question) {
    switch (FApp.MessageBox(FOwner, MessageText(question), Text(IDS_BOX_WARNING),
                            MB_ICONWARNING | MB_YESNOCANCEL)) {
    case IDYES: return restore::TRestoreAnswer::raYes;
    case IDNO: return restore::TRestoreAnswer::raNo;
    default: return restore::TRestoreAnswer::raCancel;  // Cancel, Escape, the box's close
    }
}

void TMessageBoxPrompt::Inform(const base::TMessage& notice) {
    FApp.MessageBox(FOwner, MessageText(notice), Text(IDS_BOX_INFORMATION),
                    MB_ICONINFORMATION | MB_OK);
}

// Hands over the message itself, where the other two pass worded text and a caption.
void TMessageBoxPrompt::Error(const base::TMessage& error) { FApp.ShowError(FOwner, error); }

}  // namespace ui
