// Moving a backup file to the Recycle Bin, from where the user can still
// bring it back.
//
// Error model: false, with the reason, when the file was not moved: the
// system's text, or miRecycleStillThere, or miRecycleShellError with the
// shell's code (base/message.h).
#pragma once

#include <string>

#include "base/message.h"

namespace restore {

bool MoveToRecycleBin(const std::wstring& path, base::TMessage& reason);

}  // namespace restore
