#include "ui/RestorePrompt.h"

#include "ui/Texts.h"

namespace ui {

restore::TRestoreAnswer TMessageBoxPrompt::Ask(const std::wstring& question) {
    switch (
        FApp.MessageBox(FOwner, question, Text(IDS_BOX_WARNING), MB_ICONWARNING | MB_YESNOCANCEL)) {
    case IDYES: return restore::TRestoreAnswer::raYes;
    case IDNO: return restore::TRestoreAnswer::raNo;
    default: return restore::TRestoreAnswer::raCancel;  // Cancel, Escape, the box's close
    }
}

void TMessageBoxPrompt::Inform(const std::wstring& text) {
    FApp.MessageBox(FOwner, text, Text(IDS_BOX_INFORMATION), MB_ICONINFORMATION | MB_OK);
}

void TMessageBoxPrompt::Error(const std::wstring& text) { FApp.ShowError(FOwner, text); }

}  // namespace ui
