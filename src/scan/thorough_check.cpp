#include "scan/thorough_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/registry_names.h"
#include "scan/key_path.h"

namespace scan {
namespace {

constexpr size_t kNone = std::wstring_view::npos;

template <size_t N>
bool IsOneOf(std::wstring_view text, const std::array<std::wstring_view, N>& names) {
    for (const std::wstring_view name : names)
        if (base::SameRegistryName(text, name)) return true;
    return false;
}

// The extensions of what a command line starts: programs, scripts and the
// modules that rundll32 and its kin are given.
constexpr std::array<std::wstring_view, 14> kCommandExtensions = {
    L".exe", L".com", L".bat", L".cmd", L".scr", L".cpl", L".msc",
    L".dll", L".ocx", L".sys", L".vbs", L".js",  L".ps1", L".lnk"};

// The variables that are the same for every account of the machine.
constexpr std::array<std::wstring_view, 12> kMachineVariables = {
    L"SystemRoot",         L"windir",       L"SystemDrive",        L"ProgramFiles",
    L"ProgramFiles(x86)",  L"ProgramW6432", L"CommonProgramFiles", L"CommonProgramFiles(x86)",
    L"CommonProgramW6432", L"ProgramData",  L"ALLUSERSPROFILE",    L"PUBLIC"};

// The names of the two Program Files folders, and of their common files.
struct TProgramFilesNames {
    std::array<std::wstring_view, 3> Names;  // the variables that name one of the two
    std::wstring_view Native;                // the 64-bit folder (the only one on 32-bit Windows)
    std::wstring_view Wow;                   // the 32-bit programs' folder on 64-bit Windows
};
constexpr std::array<TProgramFilesNames, 2> kProgramFiles = {{
    {{L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"},
     L"ProgramW6432",
     L"ProgramFiles(x86)"},
    {{L"CommonProgramFiles", L"CommonProgramFiles(x86)", L"CommonProgramW6432"},
     L"CommonProgramW6432",
     L"CommonProgramFiles(x86)"},
}};

// The process's value of a variable; none when it is not set (or empty).
std::optional<std::wstring> Variable(std::wstring_view name) {
    const std::wstring key(name);
    const DWORD size = ::GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(key.c_str(), value.data(), size);
    if (length == 0 || length >= size) return std::nullopt;
    value.resize(length);
    return value;
}

bool AllDigits(std::wstring_view text) {
    for (const wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return !text.empty();
}

// Where the programs an unquoted command line may start with end: at each
// space after a part whose last element has a program's or module's
// extension, shortest first. One pass; it stops after kMaxPrograms + 1 ends
// and at the longest path the system opens (no longer part names a file).
std::vector<size_t> ProgramEnds(std::wstring_view text) {
    std::vector<size_t> ends;
    size_t mark = kNone;  // the last ".", "\" or ":" so far
    const size_t last = std::min(text.size(), kMaxPathLength + 1);
    for (size_t i = 0; i < last && ends.size() <= kMaxPrograms; ++i) {
        const wchar_t c = text[i];
        if (c == L'.' || c == L'\\' || c == L':')
            mark = i;
        else if (c == L' ' && mark != kNone && text[mark] == L'.' &&
                 IsOneOf(text.substr(mark, i - mark), kCommandExtensions))
            ends.push_back(i);
    }
    return ends;
}

// The text less a single trailing ";" and then less a trailing ",N" or ",-N"
// (an icon or resource index); none for a list of paths (any other ";") and
// for a text with any other comma.
std::optional<std::wstring_view> WithoutIndex(std::wstring_view text) {
    const size_t semicolon = text.find(L';');
    if (semicolon != kNone) {
        if (semicolon + 1 != text.size()) return std::nullopt;
        text.remove_suffix(1);
    }
    const size_t comma = text.find(L',');
    if (comma != kNone) {
        std::wstring_view index = text.substr(comma + 1);
        if (!index.empty() && index.front() == L'-') index.remove_prefix(1);
        if (!AllDigits(index)) return std::nullopt;
        text = text.substr(0, comma);
    }
    return text;
}

// A candidate with its variables expanded, and the same path below the
// other Program Files folder when it came from one of their variables.
struct TExpandedPath {
    std::wstring Path;
    std::wstring Twin;  // empty: none
};

// The other Program Files folder (or its common files) for a path that
// begins with `name`'s value; empty when there is none.
std::wstring TwinFolder(std::wstring_view name, std::wstring_view value) {
    for (const TProgramFilesNames& group : kProgramFiles) {
        if (!IsOneOf(name, group.Names)) continue;
        const std::optional<std::wstring> native = Variable(group.Native);
        const std::optional<std::wstring> wow = Variable(group.Wow);
        if (!native || !wow) return {};
        if (base::SameRegistryName(value, *native)) return *wow;
        if (base::SameRegistryName(value, *wow)) return *native;
    }
    return {};
}

// Step 3; none when a variable may not be used here, is not set, or the
// result still holds a "%".
std::optional<TExpandedPath> Expand(std::wstring_view candidate, TVariableScope scope) {
    TExpandedPath expanded;
    std::wstring twinFolder;
    size_t twinFrom = 0;
    for (size_t at = 0;;) {
        const size_t open = candidate.find(L'%', at);
        if (open == kNone) {
            expanded.Path.append(candidate.substr(at));
            break;
        }
        const size_t close = candidate.find(L'%', open + 1);
        if (close == kNone || close == open + 1) return std::nullopt;
        const std::wstring_view name = candidate.substr(open + 1, close - open - 1);
        if (scope != TVariableScope::vsUser && !IsOneOf(name, kMachineVariables))
            return std::nullopt;  // another account's variable
        const std::optional<std::wstring> value = Variable(name);
        if (!value) return std::nullopt;
        expanded.Path.append(candidate.substr(at, open - at)).append(*value);
        if (open == 0) {
            twinFolder = TwinFolder(name, *value);
            twinFrom = value->size();
        }
        at = close + 1;
    }
    if (expanded.Path.find(L'%') != std::wstring::npos) return std::nullopt;
    if (!twinFolder.empty()) expanded.Twin = twinFolder + expanded.Path.substr(twinFrom);
    return expanded;
}

// How a path taken out of a text is tried.
enum class TPathRole {
    prOnly,   // the only path of its text (quoted, or one without separators)
    prWhole,  // the whole of a text that may name several
    prPart,   // a program, or the text less its index or ";"
};

// tdNoFile: no file can have this path (NamesNoFile), or a whole text that
// cannot be expanded; neither is asked about.
enum class TTried { tdAcceptable, tdMissing, tdNoFile };

// Steps 3 and 4 for one path: its variables expanded (a part or a quoted
// path that cannot be is acceptable), then the check, and for a path that
// came from a Program Files variable the same path below the other folder.
TTried TryPath(std::wstring_view path, TVariableScope scope, IReferenceServices& services,
               TPathRole role, TMissingReason* reason) {
    // Of a text that may name several paths, one that no file can have is not there.
    const bool severalPaths = role != TPathRole::prOnly;
    TExpandedPath expanded;
    if (HoldsVariable(path)) {
        std::optional<TExpandedPath> made = Expand(path, scope);
        if (!made) return role == TPathRole::prWhole ? TTried::tdNoFile : TTried::tdAcceptable;
        expanded = std::move(*made);
    } else if (severalPaths && NamesNoFile(path)) {
        return TTried::tdNoFile;
    } else {
        expanded.Path = path;
    }
    TSeparators separators = TSeparators::seSpaceInNames;
    if (severalPaths) {
        separators = TSeparators::seAllInNames;
        const bool twinNamesNoFile = expanded.Twin.empty() || NamesNoFile(expanded.Twin);
        if (NamesNoFile(expanded.Path)) {
            if (twinNamesNoFile) return TTried::tdNoFile;
            expanded.Path = std::move(expanded.Twin);
            expanded.Twin.clear();
        } else if (twinNamesNoFile) {
            expanded.Twin.clear();
        }
    }
    TMissingReason first;
    if (CheckReference(expanded.Path, services, &first, separators)) return TTried::tdAcceptable;
    if (!expanded.Twin.empty() && CheckReference(expanded.Twin, services, nullptr, separators))
        return TTried::tdAcceptable;
    if (reason != nullptr) {
        reason->Tested = std::move(first.Tested);
        reason->Missing = std::move(first.Missing);
        reason->Part = first.Part;
    }
    return TTried::tdMissing;
}

}  // namespace

TVariableScope VariableScopeOf(HKEY root, std::wstring_view keyPath, std::wstring_view userSid) {
    if (root == HKEY_CURRENT_USER) return TVariableScope::vsUser;
    if (root != HKEY_USERS || userSid.empty()) return TVariableScope::vsMachine;
    keyPath = StripLeadingBackslash(keyPath);
    std::wstring_view user = keyPath.substr(0, keyPath.find(L'\\'));
    constexpr std::wstring_view kClasses = L"_Classes";
    if (user.size() == userSid.size() + kClasses.size() &&
        base::SameRegistryName(user.substr(userSid.size()), kClasses))
        user = user.substr(0, userSid.size());
    return base::SameRegistryName(user, userSid) ? TVariableScope::vsUser
                                                 : TVariableScope::vsMachine;
}

bool CheckReferenceThorough(std::wstring_view text, TVariableScope scope,
                            IReferenceServices& services, TMissingReason* reason) {
    if (!text.empty() && text.front() == L'@') text.remove_prefix(1);
    if (!text.empty() && text.front() == L'"') {
        const size_t close = text.find(L'"', 1);
        if (close == kNone) return true;
        return TryPath(text.substr(1, close - 1), scope, services, TPathRole::prOnly, reason) !=
               TTried::tdMissing;
    }
    // One path: the text itself, as the standard check would read it.
    if (text.find_first_of(L" ,;") == kNone)
        return TryPath(text, scope, services, TPathRole::prOnly, reason) != TTried::tdMissing;

    const std::vector<size_t> programs = ProgramEnds(text);
    const std::optional<std::wstring_view> withoutIndex = WithoutIndex(text);
    if (programs.empty() && !withoutIndex) return true;  // a list, or another comma

    // Listed only when no path the text may name is there: the whole text,
    // each program it may start with, and the text less its index or ";".
    std::optional<TMissingReason> whole, program, cut;
    const auto tried = [&](std::wstring_view path, TPathRole role,
                           std::optional<TMissingReason>& missing) {
        TMissingReason note;
        const TTried answer = TryPath(path, scope, services, role, &note);
        if (answer == TTried::tdMissing && !missing) missing = std::move(note);
        return answer == TTried::tdAcceptable;
    };
    if (tried(text, TPathRole::prWhole, whole)) return true;
    for (size_t i = 0; i < programs.size(); ++i) {
        if (i == kMaxPrograms) return true;  // more than are tried: not called missing
        if (tried(text.substr(0, programs[i]), TPathRole::prPart, program)) return true;
    }
    if (withoutIndex && withoutIndex->size() != text.size() &&
        tried(*withoutIndex, TPathRole::prPart, cut))
        return true;

    // The reason names what a user reads in the text: the program a command
    // line starts, unless the text goes on as a path after it (a folder
    // "C:\Tools\Node.js Projects\"); else the text less its index; else
    // the whole text.
    const bool goesOn = !programs.empty() && text.find(L'\\', programs.front()) != kNone;
    std::optional<TMissingReason>* named = &whole;
    if (!(whole && goesOn)) named = program ? &program : cut ? &cut : &whole;
    if (!*named) return true;  // nothing the text names could be asked about
    if (reason != nullptr) {
        reason->Tested = std::move((*named)->Tested);
        reason->Missing = std::move((*named)->Missing);
        reason->Part = (*named)->Part;
    }
    return false;
}

}  // namespace scan
