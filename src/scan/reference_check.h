// The reference check: is a piece of registry text a full path on a fixed
// disk whose folder, or whose file, is not there?
//
// CheckReference answers true for acceptable (not a path it tests, or a path
// that exists) and false for invalid. It asks the system through
// IReferenceServices; a path counts as missing only when the system says it
// is not there, never when it merely cannot look (access denied, a name too
// long, a device not ready).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace scan {

enum class TPathAnswer { paPresent, paMissing, paUnknown };

class IReferenceServices {
public:
    virtual ~IReferenceServices() = default;
    // The type of a drive root such as "C:\" (DRIVE_FIXED and its kin).
    virtual UINT DriveType(const std::wstring& root) = 0;
    // Makes the folder the process's current directory.
    virtual TPathAnswer EnterFolder(const std::wstring& folder) = 0;
    // Whether the path's attributes can be read.
    virtual TPathAnswer ReadAttributes(const std::wstring& path) = 0;
};

// The services of the running system (kernel32).
class TWin32ReferenceServices final : public IReferenceServices {
public:
    UINT DriveType(const std::wstring& root) override;
    TPathAnswer EnterFolder(const std::wstring& folder) override;
    TPathAnswer ReadAttributes(const std::wstring& path) override;
};

// The folder part of a path: up to and including its last "\" or ":".
std::wstring_view ExtractFilePath(std::wstring_view text);
// The extension: from the last "." that stands after the last "\" and ":".
std::wstring_view ExtractFileExt(std::wstring_view text);

bool CheckReference(std::wstring_view text, IReferenceServices& services);

}  // namespace scan
