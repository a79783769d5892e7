#include "scan/reference_check.h"

#include <algorithm>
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

// A text that ends in one of the names Windows appends under Shell\MuiCache
// to the path of a program it ran, without that ending.
std::wstring_view WithoutMuiCacheSuffix(std::wstring_view text) {
    for (const std::wstring_view suffix :
         {std::wstring_view(L".FriendlyAppName"), std::wstring_view(L".ApplicationCompany")}) {
        if (text.size() < suffix.size()) continue;
        const std::wstring_view end = text.substr(text.size() - suffix.size());
        if (::CompareStringOrdinal(end.data(), static_cast<int>(end.size()), suffix.data(),
                                   static_cast<int>(suffix.size()), TRUE) == CSTR_EQUAL)
            return text.substr(0, text.size() - suffix.size());
    }
    return text;
}

// Calls `element` for each path element after the drive root "X:\".
template <typename OnElement>
void ForEachElement(std::wstring_view path, OnElement element) {
    for (size_t start = 3; start <= path.size();) {
        const size_t end = std::min(path.find(L'\\', start), path.size());
        element(path.substr(start, end - start));
        start = end + 1;
    }
}

bool IsDotElement(std::wstring_view element) { return element == L"." || element == L".."; }

bool HasDotElement(std::wstring_view path) {
    bool found = false;
    ForEachElement(path,
                   [&](std::wstring_view element) { found = found || IsDotElement(element); });
    return found;
}

// The path with "." and ".." resolved as Windows resolves them, by the text
// alone: "." names the folder it stands in, ".." the one above (never above
// the drive root). A path that ends in either names a folder and ends in "\".
std::wstring ResolveDots(std::wstring_view path) {
    std::vector<std::wstring_view> elements;
    bool folder = false;
    ForEachElement(path, [&](std::wstring_view element) {
        folder = IsDotElement(element);
        if (element == L"..") {
            if (!elements.empty()) elements.pop_back();
        } else if (element != L".") {
            elements.push_back(element);
        }
    });
    std::wstring resolved(path.substr(0, 3));
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i != 0) resolved += L'\\';
        resolved += elements[i];
    }
    if (folder && resolved.back() != L'\\') resolved += L'\\';
    return resolved;
}

// Where the check writes why a text is invalid, if anyone asked.
struct TMissingNote {
    TMissingReason* Reason;
    const std::wstring& Tested;

    // Notes the missing part; false, the check's answer for it.
    bool Missing(TMissingPart part, const std::wstring& missing) const {
        if (Reason != nullptr) {
            Reason->Tested = Tested;
            Reason->Missing = missing;
            Reason->Part = part;
        }
        return false;
    }
};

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

bool HoldsVariable(std::wstring_view text) {
    size_t first = text.find(L'%');
    while (first != std::wstring_view::npos) {
        const size_t second = text.find(L'%', first + 1);
        if (second == std::wstring_view::npos) return false;
        if (second > first + 1) return true;
        first = second;  // "%%": the second may open a name
    }
    return false;
}

bool NamesNoFile(std::wstring_view text) {
    text = WithoutMuiCacheSuffix(text);
    if (text.size() > kMaxPathLength) return true;
    size_t nameStart = std::min<size_t>(3, text.size());
    for (size_t i = nameStart; i < text.size(); ++i) {
        if (text[i] == L'\\') {
            nameStart = i + 1;
            continue;
        }
        if (IsForbiddenInName(text[i]) || i - nameStart >= kMaxNameLength) return true;
    }
    return false;
}

bool CheckReference(std::wstring_view text, IReferenceServices& services, TMissingReason* reason,
                    TSeparators separators) {
    // A MuiCache name stands for the program it names.
    text = WithoutMuiCacheSuffix(text);
    // Too short to be a path.
    if (text.size() < 3) return true;
    // Only drives C to Z are tested.
    wchar_t drive = text[0];
    if (drive >= L'a' && drive <= L'z') drive = static_cast<wchar_t>(drive - L'a' + L'A');
    if (drive < L'C' || drive > L'Z') return true;
    // Lists, icon references and (unless the path was taken out of its
    // text) paths with spaces are never tested.
    if (separators != TSeparators::seAllInNames && (Contains(text, L';') || Contains(text, L',')))
        return true;
    if (separators == TSeparators::seAcceptable && Contains(text, L' ')) return true;
    // A full path: "X:\".
    if (text[1] != L':' || text[2] != L'\\') return true;
    // Patterns, filters and other texts that no file name may spell
    // (C:\Temp\*.tmp, C:\a|b) are never tested.
    for (const wchar_t c : text.substr(3))
        if (IsForbiddenInName(c)) return true;
    // A variable is not tested as written.
    if (HoldsVariable(text)) return true;
    // Fixed drives only; the root is tested as written.
    if (services.DriveType(std::wstring{text[0], L':', L'\\'}) != DRIVE_FIXED) return true;

    const std::wstring path = HasDotElement(text) ? ResolveDots(text) : std::wstring(text);
    const TMissingNote note{reason, path};
    if (!ExtractFileExt(path).empty()) {
        // A file: its folder must be enterable and the file must be there.
        const std::wstring folder(ExtractFilePath(path));
        switch (services.EnterFolder(folder)) {
        case TPathAnswer::paMissing: return note.Missing(TMissingPart::mpFolder, folder);
        case TPathAnswer::paUnknown: return true;
        case TPathAnswer::paPresent: break;
        }
        if (services.ReadAttributes(path) != TPathAnswer::paMissing) return true;
        return note.Missing(TMissingPart::mpFile, path);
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
    const std::wstring_view module = ResourceModule(path);
    if (module.empty()) return note.Missing(TMissingPart::mpFolder, folder);
    switch (services.EnterFolder(std::wstring(module) + L'\\')) {
    case TPathAnswer::paPresent:  // a folder without that entry
        return note.Missing(TMissingPart::mpFolder, folder);
    case TPathAnswer::paUnknown: return true;
    case TPathAnswer::paMissing: break;
    }
    if (services.ReadAttributes(std::wstring(module)) != TPathAnswer::paMissing) return true;
    return note.Missing(TMissingPart::mpFolder, folder);
}

}  // namespace scan
