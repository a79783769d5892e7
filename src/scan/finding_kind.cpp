/*
 * Labels a registry key with a kind by cutting its path into elements and testing them against two
 * ordered rule tables. KindOf chooses the first element to look at from the root, UserKind and
 * SoftwareKind step past the names they recognise, and ClassesKind takes over at a Classes key or
 * at a hive whose name ends in _Classes. The element list is handed on whole with an index `from`,
 * which must not exceed its size. When no rule matches, ClassesKind answers fkFileType and
 * SoftwareKind fkSettings.
 */
#include "scan/finding_kind.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "base/registry_names.h"

namespace scan {
namespace {

using TElements = std::vector<std::wstring_view>;

bool SameName(std::wstring_view a, std::wstring_view b) { return base::SameRegistryName(a, b); }

// The path's elements; the empty ones that doubled or outer backslashes
// leave are not elements.
TElements ElementsOf(std::wstring_view path) {
    // The elements are views into `path`, so the list must not outlive the text it was made from.
    TElements elements;
    size_t start = 0;
    // In \Software\X (11 characters) the starts are 0, which adds nothing, 1 for Software and 10
    // for X; the next is 12 and ends the loop. An empty path takes one pass and gives an empty
    // list.
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) end = path.size();
        if (end > start) elements.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return elements;
}

// How much of a key a rule takes: the key named and every key below it
// ("X\..."), the key named alone, only the keys below it ("X\<name>\..."),
// or any key whose own name is that of a program's list of recent files.
enum class TReach { rcAndBelow, rcExactly, rcBelow, rcRecentListName };

// An initializer_list does not own its names. The rules here are tables at namespace scope, whose
// names last as long as the program; a rule built in a function would not keep them.
struct TRule {
    std::initializer_list<std::wstring_view> Names;
    TReach Reach;
    TFindingKind Kind;
};

// The keys, wherever they stand below Software, that hold a program's list
// of recent files.
constexpr std::array<std::wstring_view, 3> kRecentListNames = {L"Recent File List", L"File MRU",
                                                               L"Place MRU"};

bool Matches(const TRule& rule, const TElements& key, size_t from) {
    // `from` may equal the size, which leaves 0; a larger one would wrap around to a huge count.
    const size_t left = key.size() - from;
    if (rule.Reach == TReach::rcRecentListName) {
        // Without this, key.back() would test a name that stands before `from`, or read an empty
        // list.
        if (left == 0) return false;
        for (const std::wstring_view name : kRecentListNames)
            if (SameName(key.back(), name)) return true;
        return false;
    }
    const size_t length = rule.Names.size();
    // This also keeps key[at++] in the loop below within the list.
    if (left < length) return false;
    if (rule.Reach == TReach::rcExactly && left != length) return false;
    // For the four names of the Uninstall rule, the Uninstall key itself leaves 4 and is refused,
    // while Uninstall\App leaves 5 and goes on to the comparison.
    if (rule.Reach == TReach::rcBelow && left == length) return false;
    size_t at = from;
    for (const std::wstring_view name : rule.Names)
        if (!SameName(key[at++], name)) return false;
    return true;
}

using K = TFindingKind;
using R = TReach;

// Below a Software key (after a WOW6432Node), in order.
const TRule kSoftwareRules[] = {
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"Installer"}, R::rcAndBelow, K::fkInstaller},
    {{L"Microsoft", L"Installer"}, R::rcAndBelow, K::fkInstaller},
    {{L"Policies"}, R::rcAndBelow, K::fkPolicy},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"Policies"}, R::rcAndBelow, K::fkPolicy},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"Uninstall"}, R::rcBelow, K::fkUninstall},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"App Paths"}, R::rcBelow, K::fkAppPath},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"Run"}, R::rcExactly, K::fkStartup},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"RunOnce"}, R::rcExactly, K::fkStartup},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"RunOnceEx"}, R::rcAndBelow, K::fkStartup},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"SharedDLLs"}, R::rcExactly, K::fkSharedDll},
    {{L"Microsoft", L"Windows NT", L"CurrentVersion", L"Fonts"}, R::rcExactly, K::fkFont},
    {{L"Microsoft", L"Windows", L"ShellNoRoam", L"MUICache"}, R::rcExactly, K::fkMuiCache},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"Explorer", L"RecentDocs"},
     R::rcAndBelow,
     K::fkRecent},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"Explorer", L"ComDlg32"},
     R::rcAndBelow,
     K::fkRecent},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"Explorer", L"RunMRU"},
     R::rcExactly,
     K::fkRecent},
    {{L"Microsoft", L"Windows", L"CurrentVersion", L"Explorer", L"TypedPaths"},
     R::rcExactly,
     K::fkRecent},
    {{}, R::rcRecentListName, K::fkRecent},
};

// Below a Classes key (after a WOW6432Node), in order; every other key
// there is a file type.
const TRule kClassesRules[] = {
    {{L"Installer"}, R::rcAndBelow, K::fkInstaller},
    {{L"Local Settings", L"Software", L"Microsoft", L"Windows", L"Shell", L"MuiCache"},
     R::rcExactly,
     K::fkMuiCache},
    {{L"Local Settings", L"MuiCache"}, R::rcAndBelow, K::fkMuiCache},
    {{}, R::rcRecentListName, K::fkRecent},
    {{L"CLSID"}, R::rcAndBelow, K::fkCom},
    {{L"AppID"}, R::rcAndBelow, K::fkCom},
    {{L"Interface"}, R::rcAndBelow, K::fkCom},
    {{L"TypeLib"}, R::rcAndBelow, K::fkTypeLibrary},
};

template <size_t N>
const TRule* FirstMatch(const TRule (&rules)[N], const TElements& key, size_t from) {
    // The order of a table is its precedence: Policies\App\File MRU below Software meets the
    // Policies rule before the recent-list rule, so it is fkPolicy.
    for (const TRule& rule : rules)
        if (Matches(rule, key, from)) return &rule;
    return nullptr;
}

size_t SkipWow(const TElements& key, size_t from) {
    // Skips one element at most. SoftwareKind and ClassesKind each call it, so a WOW6432Node on
    // both sides of Classes is passed over as well.
    return from < key.size() && SameName(key[from], L"WOW6432Node") ? from + 1 : from;
}

TFindingKind ClassesKind(const TElements& key, size_t from) {
    from = SkipWow(key, from);
    if (const TRule* rule = FirstMatch(kClassesRules, key, from)) return rule->Kind;
    // The Classes key itself, with no element left, ends here too.
    return K::fkFileType;
}

// `from` is the element after "Software".
TFindingKind SoftwareKind(const TElements& key, size_t from) {
    from = SkipWow(key, from);
    // Tested before the Software table, so that everything below Classes is judged by the Classes
    // rules alone.
    if (from < key.size() && SameName(key[from], L"Classes")) return ClassesKind(key, from + 1);
    if (const TRule* rule = FirstMatch(kSoftwareRules, key, from)) return rule->Kind;
    return K::fkSettings;
}

// `from` is the first element of a user's own root (HKEY_CURRENT_USER, or
// HKEY_USERS\<SID> and .DEFAULT).
TFindingKind UserKind(const TElements& key, size_t from) {
    if (from < key.size() && SameName(key[from], L"Software")) return SoftwareKind(key, from + 1);
    // The size check comes first because both key[from] and key[from + 1] are read; AppEvents
    // alone is a setting.
    if (key.size() >= from + 2 && SameName(key[from], L"AppEvents") &&
        SameName(key[from + 1], L"Schemes"))
        return K::fkSound;
    return K::fkSettings;
}

bool EndsWithClasses(std::wstring_view hive) {
    constexpr std::wstring_view kSuffix = L"_Classes";
    // The strict comparison keeps the subtraction below from wrapping and refuses a hive named
    // _Classes with nothing before it.
    return hive.size() > kSuffix.size() &&
           SameName(hive.substr(hive.size() - kSuffix.size()), kSuffix);
}

}  // namespace

// For \Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Run under HKEY_LOCAL_MACHINE there
// are 6 elements. SoftwareKind starts at 1, SkipWow moves it to 2, and the 4 left equal the Run
// rule's 4 names, which gives fkStartup.
TFindingKind KindOf(HKEY root, std::wstring_view absolutePath) {
    const TElements key = ElementsOf(absolutePath);
    if (root == HKEY_CURRENT_USER) return UserKind(key, 0);
    if (root == HKEY_USERS) {
        if (key.empty()) return K::fkSettings;
        // Element 0 is the hive's name, so both paths go on from element 1.
        return EndsWithClasses(key[0]) ? ClassesKind(key, 1) : UserKind(key, 1);
    }
    if (root == HKEY_LOCAL_MACHINE && !key.empty() && SameName(key[0], L"Software"))
        return SoftwareKind(key, 1);
    return K::fkSettings;
}

std::wstring_view KindToken(TFindingKind kind) {
    // Without a default label, a compiler that checks enum switches can report a kind that has no
    // token; the return after the switch answers for a value outside the enumerators.
    switch (kind) {
    case K::fkInstaller: return L"installer";
    case K::fkPolicy: return L"policy";
    case K::fkUninstall: return L"uninstall";
    case K::fkAppPath: return L"app-path";
    case K::fkStartup: return L"startup";
    case K::fkSharedDll: return L"shared-dll";
    case K::fkFont: return L"font";
    case K::fkMuiCache: return L"mui-cache";
    case K::fkSound: return L"sound";
    case K::fkRecent: return L"recent";
    case K::fkCom: return L"com";
    case K::fkTypeLibrary: return L"type-library";
    case K::fkFileType: return L"file-type";
    case K::fkSettings: return L"settings";
    }
    return L"settings";
}

}  // namespace scan
