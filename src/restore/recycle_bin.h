// Moving a backup file to the Recycle Bin, from where the user can still
// bring it back.
//
// Error model: false, with the reason in words, when the file was not moved.
#pragma once

#include <string>

namespace restore {

bool MoveToRecycleBin(const std::wstring& path, std::wstring& reason);

}  // namespace restore
