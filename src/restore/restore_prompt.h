// What the restore needs of its window: one question with three answers, an
// information box and an error box, each given an outcome (base/message.h)
// that the window words. The Backups window shows them as message boxes;
// tests script them.
//
// Error model: the interface adds none; what an implementation throws
// passes through the restore.
#pragma once

#include "base/message.h"

namespace restore {

enum class TRestoreAnswer { raYes, raNo, raCancel };

class IRestorePrompt {
public:
    virtual ~IRestorePrompt() = default;
    // A question with "&Yes", "&No" and "Cancel".
    virtual TRestoreAnswer Ask(const base::TMessage& question) = 0;
    virtual void Inform(const base::TMessage& notice) = 0;  // an information box
    virtual void Error(const base::TMessage& error) = 0;    // an error box
};

}  // namespace restore
