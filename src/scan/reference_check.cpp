#include "scan/reference_check.h"

namespace scan {
namespace {

// The answers that mean "not there"; every other failure means the system
// could not look, and a path we cannot look at is never called missing.
TPathAnswer AnswerFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return TPathAnswer::paMissing;
        default:
            return TPathAnswer::paUnknown;
    }
}

bool Contains(std::wstring_view text, wchar_t c) { return text.find(c) != std::wstring_view::npos; }

}  // namespace

UINT TWin32ReferenceServices::DriveType(const std::wstring& root) {
    return ::GetDriveTypeW(root.c_str());
}

TPathAnswer TWin32ReferenceServices::EnterFolder(const std::wstring& folder) {
    if (::SetCurrentDirectoryW(folder.c_str())) return TPathAnswer::paPresent;
    return AnswerFor(::GetLastError());
}

TPathAnswer TWin32ReferenceServices::ReadAttributes(const std::wstring& path) {
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return TPathAnswer::paPresent;
    return AnswerFor(::GetLastError());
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
    // 1. Too short to be a path.
    if (text.size() < 3) return true;
    // 2. Only drives C to Z are tested.
    wchar_t drive = text[0];
    if (drive >= L'a' && drive <= L'z') drive = static_cast<wchar_t>(drive - L'a' + L'A');
    if (drive < L'C' || drive > L'Z') return true;
    // 3. Lists, icon references and paths with spaces are never tested.
    if (Contains(text, L';') || Contains(text, L',') || Contains(text, L' ')) return true;
    // 4. A full path: "X:\".
    if (text[1] != L':' || text[2] != L'\\') return true;
    // 5. Fixed drives only; the root is tested as written.
    if (services.DriveType(std::wstring{text[0], L':', L'\\'}) != DRIVE_FIXED) return true;

    const std::wstring path(text);
    if (!ExtractFileExt(text).empty()) {
        // 6. A file: its folder must be enterable and the file must be there.
        switch (services.EnterFolder(std::wstring(ExtractFilePath(text)))) {
            case TPathAnswer::paMissing: return false;
            case TPathAnswer::paUnknown: return true;
            case TPathAnswer::paPresent: break;
        }
        return services.ReadAttributes(path) != TPathAnswer::paMissing;
    }
    // 7. A folder. A folder that cannot be entered may still be an existing
    // file without an extension, which is a valid reference.
    std::wstring folder = path;
    if (folder.back() != L'\\') folder += L'\\';
    if (services.EnterFolder(folder) != TPathAnswer::paMissing) return true;
    return services.ReadAttributes(path) == TPathAnswer::paPresent;
}

}  // namespace scan
