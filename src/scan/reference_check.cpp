#include "scan/reference_check.h"

#include <vector>

#include "base/windows_folder.h"

namespace scan {
namespace {

// The answers that mean "not there"; every other failure means the system
// could not look, and a path we cannot look at is never called missing. An
// invalid name is no answer about a file either.
TPathAnswer AnswerFor(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return TPathAnswer::paMissing;
    default: return TPathAnswer::paUnknown;
    }
}

// Whether the folder's name, without its trailing "\", is an existing file.
bool IsFile(std::wstring folder) {
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

TPathAnswer EnterOnce(const std::wstring& folder) {
    if (::SetCurrentDirectoryW(folder.c_str())) return TPathAnswer::paPresent;
    const DWORD error = ::GetLastError();
    // A file is no folder. Windows says so with ERROR_DIRECTORY; some
    // systems (Wine) refuse the name instead, which alone says nothing.
    if (error == ERROR_INVALID_NAME && IsFile(folder)) return TPathAnswer::paMissing;
    return AnswerFor(error);
}

TPathAnswer AttributesOnce(const std::wstring& path) {
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return TPathAnswer::paPresent;
    return AnswerFor(::GetLastError());
}

// The folder that holds the other half of the system's files, by its name
// in this process: none on a system with one System32 folder.
const wchar_t* SecondSystemFolderName() {
#ifdef _WIN64
    return L"SysWOW64\\";
#else
    BOOL wow64 = FALSE;
    if (::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64) return L"Sysnative\\";
    return nullptr;
#endif
}

bool Contains(std::wstring_view text, wchar_t c) { return text.find(c) != std::wstring_view::npos; }

// A character no file or folder name may hold: the wildcards and the other
// reserved characters, a colon past the drive, and the control characters.
bool IsForbiddenInName(wchar_t c) {
    return c < 0x20 || c == L'*' || c == L'?' || c == L'<' || c == L'>' || c == L'|' || c == L'"' ||
           c == L':';
}

// For a text that ends in "\" and a decimal number, the text before them
// (longer than a drive root); otherwise empty.
std::wstring_view ResourceModule(std::wstring_view text) {
    const size_t last = text.find_last_of(L'\\');
    if (last == std::wstring_view::npos || last <= 3 || last + 1 == text.size()) return {};
    for (const wchar_t c : text.substr(last + 1))
        if (c < L'0' || c > L'9') return {};
    return text.substr(0, last);
}

}  // namespace

TWin32ReferenceServices::TWin32ReferenceServices() {
    const std::wstring windows = base::WindowsFolder();
    const wchar_t* second = SecondSystemFolderName();
    if (windows.empty() || second == nullptr) return;
    FSystem32 = windows + L"System32\\";
    FSecond = windows + second;
#ifdef _WIN64
    FSysnative = windows + L"Sysnative\\";
#endif
}

std::wstring TWin32ReferenceServices::SecondPlace(const std::wstring& path) const {
    const auto below = [&path](const std::wstring& folder) {
        const size_t n = folder.size();
        return n != 0 && path.size() >= n &&
               ::CompareStringOrdinal(path.c_str(), static_cast<int>(n), folder.c_str(),
                                      static_cast<int>(n), TRUE) == CSTR_EQUAL;
    };
    if (FSecond.empty()) return {};
    if (below(FSystem32)) return FSecond + path.substr(FSystem32.size());
    if (below(FSysnative)) return FSystem32 + path.substr(FSysnative.size());
    return {};
}

UINT TWin32ReferenceServices::DriveType(const std::wstring& root) {
    return ::GetDriveTypeW(root.c_str());
}

TPathAnswer TWin32ReferenceServices::EnterFolder(const std::wstring& folder) {
    const TPathAnswer answer = EnterOnce(folder);
    if (answer != TPathAnswer::paMissing) return answer;
    const std::wstring second = SecondPlace(folder);
    return second.empty() ? answer : EnterOnce(second);
}

TPathAnswer TWin32ReferenceServices::ReadAttributes(const std::wstring& path) {
    const TPathAnswer answer = AttributesOnce(path);
    if (answer != TPathAnswer::paMissing) return answer;
    const std::wstring second = SecondPlace(path);
    return second.empty() ? answer : AttributesOnce(second);
}

TCurrentDirectoryKeeper::TCurrentDirectoryKeeper() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return;
    std::vector<wchar_t> buffer(size);
    const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
    if (length != 0 && length < size) FStart.assign(buffer.data(), length);
}

TCurrentDirectoryKeeper::~TCurrentDirectoryKeeper() {
    if (!FStart.empty()) ::SetCurrentDirectoryW(FStart.c_str());
}

std::wstring_view ExtractFilePath(std::wstring_view text) {
    const size_t last = text.find_last_of(L"\\:");
    return last == std::wstring_view::npos ? std::wstring_view() : text.substr(0, last + 1);
}

std::wstring_view ExtractFileExt(std::wstring_view text) {
    const size_t last = text.find_last_of(L".\\:");
    if (last == std::wstring_view::npos || text[last] != L'.') return {};
    return text.substr(last);
}

bool CheckReference(std::wstring_view text, IReferenceServices& services) {
    // Too short to be a path.
    if (text.size() < 3) return true;
    // Only drives C to Z are tested.
    wchar_t drive = text[0];
    if (drive >= L'a' && drive <= L'z') drive = static_cast<wchar_t>(drive - L'a' + L'A');
    if (drive < L'C' || drive > L'Z') return true;
    // Lists, icon references and paths with spaces are never tested.
    if (Contains(text, L';') || Contains(text, L',') || Contains(text, L' ')) return true;
    // A full path: "X:\".
    if (text[1] != L':' || text[2] != L'\\') return true;
    // Patterns, filters and other texts that no file name may spell
    // (C:\Temp\*.tmp, C:\a|b) are never tested.
    for (const wchar_t c : text.substr(3))
        if (IsForbiddenInName(c)) return true;
    // Fixed drives only; the root is tested as written.
    if (services.DriveType(std::wstring{text[0], L':', L'\\'}) != DRIVE_FIXED) return true;

    const std::wstring path(text);
    if (!ExtractFileExt(text).empty()) {
        // A file: its folder must be enterable and the file must be there.
        switch (services.EnterFolder(std::wstring(ExtractFilePath(text)))) {
        case TPathAnswer::paMissing: return false;
        case TPathAnswer::paUnknown: return true;
        case TPathAnswer::paPresent: break;
        }
        return services.ReadAttributes(path) != TPathAnswer::paMissing;
    }
    // A folder. A folder that cannot be entered may still be an existing
    // file without an extension, which is a valid reference; only "not
    // there" from both tests makes the text invalid.
    std::wstring folder = path;
    if (folder.back() != L'\\') folder += L'\\';
    if (services.EnterFolder(folder) != TPathAnswer::paMissing) return true;
    if (services.ReadAttributes(path) != TPathAnswer::paMissing) return true;
    // A module followed by a resource number (C:\Windows\System32\x.dll\2,
    // as type library registrations write them) names a resource inside an
    // existing file: acceptable when the part before the number is a file,
    // that is, there but no folder.
    const std::wstring_view module = ResourceModule(text);
    if (module.empty()) return false;
    switch (services.EnterFolder(std::wstring(module) + L'\\')) {
    case TPathAnswer::paPresent: return false;  // a folder without that entry
    case TPathAnswer::paUnknown: return true;
    case TPathAnswer::paMissing: break;
    }
    return services.ReadAttributes(std::wstring(module)) != TPathAnswer::paMissing;
}

}  // namespace scan
