// What the restore needs of its window: one question with three answers, an
// information box and an error box. The Backups window shows them as message
// boxes; tests script them.
#pragma once

#include <string>

namespace restore {

enum class TRestoreAnswer { raYes, raNo, raCancel };

class IRestorePrompt {
public:
    virtual ~IRestorePrompt() = default;
    // A question with "&Yes", "&No" and "Cancel".
    virtual TRestoreAnswer Ask(const std::wstring& question) = 0;
    virtual void Inform(const std::wstring& text) = 0;  // an information box
    virtual void Error(const std::wstring& text) = 0;   // an error box
};

}  // namespace restore
