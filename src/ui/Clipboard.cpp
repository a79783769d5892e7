/*
 * Puts a text on the clipboard as a block of movable global memory that the clipboard then keeps.
 * The block is filled and unlocked before the clipboard is opened, so running out of memory leaves
 * the old content in place. Two scope guards undo the lock and the opening on each way out, a
 * throw included.
 */
#include "ui/Clipboard.h"

#include <cwchar>

#include "base/app_error.h"
#include "base/unique_handle.h"
#include "ui/Texts.h"

namespace ui {
namespace {

// The clipboard, open for the length of a block.
class TOpenClipboard {
public:
    explicit TOpenClipboard(HWND owner) : FOpen(::OpenClipboard(owner) != FALSE) {}
    ~TOpenClipboard() {
        if (FOpen) ::CloseClipboard();
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    bool IsOpen() const noexcept { return FOpen; }

private:
    bool FOpen;
};

// A lock on global memory for the length of a block.
class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL memory) : FMemory(memory), FData(::GlobalLock(memory)) {}
    ~TGlobalLock() {
        if (FData != nullptr) ::GlobalUnlock(FMemory);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;
    void* Data() const noexcept { return FData; }

private:
    HGLOBAL FMemory;
    void* FData;
};

}  // namespace

void SetClipboardText(HWND owner, const std::wstring& text) {
    // The extra element is the terminating null CF_UNICODETEXT needs: "abc" takes 4 elements, 8
    // bytes.
    base::UniqueHglobal memory(::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
    if (!memory) throw base::EAppError(Text(IDS_CLIPBOARD_NO_MEMORY));
    {
        // The inner block ends the lock before SetClipboardData, which must be given unlocked
        // memory.
        const TGlobalLock lock(memory.get());
        if (lock.Data() == nullptr) throw base::EAppError(Text(IDS_CLIPBOARD_NO_MEMORY));
        auto* out = static_cast<wchar_t*>(lock.Data());
        std::wmemcpy(out, text.c_str(), text.size() + 1);
    }
    const TOpenClipboard clipboard(owner);
    if (!clipboard.IsOpen()) throw base::EAppError(Text(IDS_CLIPBOARD_CANNOT_OPEN));
    if (!::EmptyClipboard()) throw base::EAppError(Text(IDS_CLIPBOARD_CANNOT_OPEN));
    // On failure the block still belongs to memory, which is why release comes only after this
    // check.
    if (::SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr)
        throw base::EAppError(Text(IDS_CLIPBOARD_CANNOT_PLACE));
    memory.release();  // the clipboard owns it now
}

}  // namespace ui
