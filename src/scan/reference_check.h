// The reference check: is a piece of registry text a full path on a fixed
// disk whose folder, or whose file, is not there?
//
// CheckReference answers true for acceptable (not a path it tests, or a path
// that exists) and false for invalid. It asks the system through
// IReferenceServices; a path counts as missing only when the system says it
// is not there, never when it merely cannot look (access denied, a name too
// long or not a valid name, a device not ready). A text holding a character
// that no file name may hold is no path at all and is never tested.
//
// Three texts are read as Windows reads them: a name that ends in
// ".FriendlyAppName" or ".ApplicationCompany" (any case), as Windows records
// the programs it ran under Shell\MuiCache, is tested without that ending;
// a text holding a %NAME% variable is not tested as written; and the path
// elements "." and ".." are resolved by the text alone before the folder and
// file tests (C:\gone\.. is C:\).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "scan/missing_reason.h"

namespace scan {

// paMissing: the system says the path is not there. paUnknown: the system
// could not look (access denied, sharing violation, invalid name, ...).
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
//
// 64-bit Windows keeps two system folders, and a 32-bit program that names
// %windir%\System32 is shown %windir%\SysWOW64 under that name. A path below
// %windir%\System32 (any case) is therefore present when the same relative
// path is present below either folder: the 64-bit build asks
// %windir%\SysWOW64 second, the 32-bit build on 64-bit Windows asks
// %windir%\Sysnative second (it already sees SysWOW64 through the
// redirector). A 32-bit program names the real System32 %windir%\Sysnative,
// a folder a 64-bit program does not have: the 64-bit build asks such a path
// below %windir%\System32 too. Every other path is asked as it is. The second
// place is asked only when the first answers "not there", and its answer is
// the answer.
class TWin32ReferenceServices final : public IReferenceServices {
public:
    // Finds the system's folders; on a system with one System32 folder there
    // is no second place.
    TWin32ReferenceServices();

    UINT DriveType(const std::wstring& root) override;
    TPathAnswer EnterFolder(const std::wstring& folder) override;
    TPathAnswer ReadAttributes(const std::wstring& path) override;

private:
    // The path below the second place, or empty when the path is not below
    // %windir%\System32 or there is no second place.
    std::wstring SecondPlace(const std::wstring& path) const;

    std::wstring FSystem32;   // "%windir%\System32\"
    std::wstring FSecond;     // "%windir%\SysWOW64\", "%windir%\Sysnative\" or empty
    std::wstring FSysnative;  // "%windir%\Sysnative\" in the 64-bit build, else empty
};

// Puts back the process's current directory, as it was when the keeper was
// made, when the keeper ends (errors included). The folder tests of the
// check move it into folders that registry data names. If the starting
// folder cannot be read or entered again, the current directory stays where
// it is.
class TCurrentDirectoryKeeper {
public:
    TCurrentDirectoryKeeper();
    ~TCurrentDirectoryKeeper();
    TCurrentDirectoryKeeper(const TCurrentDirectoryKeeper&) = delete;
    TCurrentDirectoryKeeper& operator=(const TCurrentDirectoryKeeper&) = delete;

private:
    std::wstring FStart;  // empty when it could not be read
};

// The folder part of a path: up to and including its last "\" or ":".
std::wstring_view ExtractFilePath(std::wstring_view text);
// The extension: from the last "." that stands after the last "\" and ":".
std::wstring_view ExtractFileExt(std::wstring_view text);

// Whether the text names a %NAME% variable: a "%", one character or more,
// and another "%".
bool HoldsVariable(std::wstring_view text);

// How the characters that part a text count. The standard check passes over
// every text with a space, "," or ";" (seAcceptable). The thorough check
// hands over a path it took out of its text, where a space is part of a
// name ("," and ";" are still passed over: seSpaceInNames), or a path it
// tries whole, where all three are (seAllInNames).
enum class TSeparators { seAcceptable, seSpaceInNames, seAllInNames };

// When the text is invalid and `reason` is given, it receives the path
// tested and its missing part (its Text member is left as it was).
bool CheckReference(std::wstring_view text, IReferenceServices& services,
                    TMissingReason* reason = nullptr,
                    TSeparators separators = TSeparators::seAcceptable);

// The longest path the system opens, and the longest name of a file or
// folder on any fixed disk's file system.
constexpr size_t kMaxPathLength = 32767;
constexpr size_t kMaxNameLength = 255;

// Whether a text that begins with "X:\" can name no file or folder at all
// (a MuiCache name without its ending): it is longer than kMaxPathLength, an
// element of it is longer than kMaxNameLength, or it holds a character that
// no name may hold. Where the thorough check tries several paths of one
// text, it knows without asking that such a path is not there.
bool NamesNoFile(std::wstring_view text);

}  // namespace scan
