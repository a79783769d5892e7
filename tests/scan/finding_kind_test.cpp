/*
 * Checks the kind that KindOf gives a registry key from its root and path, and the token and
 * protection that belong to each kind. The path rules are tested by crossing tables: ExpectKinds
 * joins each place where a set of rules holds with each key below it, so a row is tried under
 * several roots and views. Paths that come close to a rule but lie outside those places have a
 * test of their own. The keys are only spelled out as strings; the tests create none of them.
 */
#include "scan/finding_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch.h"

namespace {

using scan::KindOf;
using scan::TFindingKind;
using test_support::Narrow;
using K = TFindingKind;

// Prefix starts with a backslash and ends without one, since ExpectKinds puts the separator in; an
// empty Prefix stands for the root itself.
struct TPlace {
    HKEY Root;
    const wchar_t* Prefix;  // the absolute path down to the Software or Classes key
};

// Every Software key the scan meets, in both views.
const TPlace kSoftwareKeys[] = {
    {HKEY_LOCAL_MACHINE, L"\\Software"},
    {HKEY_LOCAL_MACHINE, L"\\SOFTWARE\\WOW6432Node"},
    {HKEY_CURRENT_USER, L"\\Software"},
    {HKEY_CURRENT_USER, L"\\Software\\Wow6432Node"},
    {HKEY_USERS, L"\\S-1-5-21-1-2-3-1001\\Software"},
    {HKEY_USERS, L"\\.DEFAULT\\Software"},
};

// Every Classes key, in both views and in a user's own Classes hive.
const TPlace kClassesKeys[] = {
    {HKEY_LOCAL_MACHINE, L"\\Software\\Classes"},
    {HKEY_LOCAL_MACHINE, L"\\Software\\Classes\\Wow6432Node"},
    {HKEY_LOCAL_MACHINE, L"\\Software\\WOW6432Node\\Classes"},
    {HKEY_CURRENT_USER, L"\\Software\\Classes"},
    {HKEY_USERS, L"\\S-1-5-21-1-2-3-1001\\Software\\Classes"},
    {HKEY_USERS, L"\\S-1-5-21-1-2-3-1001_Classes"},
    {HKEY_USERS, L"\\S-1-5-21-1-2-3-1001_Classes\\WOW6432Node"},
};

// A user's own root: HKEY_CURRENT_USER and each account's HKEY_USERS key.
const TPlace kUserRoots[] = {
    {HKEY_CURRENT_USER, L""},
    {HKEY_USERS, L"\\S-1-5-21-1-2-3-1001"},
    {HKEY_USERS, L"\\.DEFAULT"},
};

// Below has no backslash at its start. A row has to hold in every place its table is crossed with,
// so a key whose kind depends on the root belongs in another table.
struct TCase {
    const wchar_t* Below;  // the key below the place, "" for the place itself
    TFindingKind Kind;
};

// The rules reach to different depths, and the namesakes at the end mark where they stop. Policies
// takes in the keys below it, Uninstall only counts from its entries down, and Run is matched as
// that one key: CurrentVersion\Run gives fkStartup, CurrentVersion\Run\Disabled gives fkSettings.
// A recent file list is known by its own name under any of the programs here, while Installer and
// Policies below Vendor are plain settings.
const TCase kBelowSoftware[] = {
    {L"Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components\\0A1B",
     K::fkInstaller},
    {L"Microsoft\\Windows\\CurrentVersion\\Installer", K::fkInstaller},
    {L"Microsoft\\Installer\\Products\\4F2A", K::fkInstaller},
    {L"Policies\\Vendor\\App", K::fkPolicy},
    {L"policies", K::fkPolicy},  // names match whatever their case
    {L"Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", K::fkPolicy},
    {L"Microsoft\\Windows\\CurrentVersion\\Uninstall\\Probe Suite", K::fkUninstall},
    {L"Microsoft\\Windows\\CurrentVersion\\Uninstall\\{GUID}\\Sub", K::fkUninstall},
    {L"Microsoft\\Windows\\CurrentVersion\\App Paths\\probe.exe", K::fkAppPath},
    {L"Microsoft\\Windows\\CurrentVersion\\Run", K::fkStartup},
    {L"Microsoft\\Windows\\CurrentVersion\\RUNONCE", K::fkStartup},
    {L"Microsoft\\Windows\\CurrentVersion\\RunOnceEx\\0001", K::fkStartup},
    {L"Microsoft\\Windows\\CurrentVersion\\SharedDLLs", K::fkSharedDll},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Fonts", K::fkFont},
    {L"Microsoft\\Windows\\ShellNoRoam\\MUICache", K::fkMuiCache},
    {L"Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\.txt", K::fkRecent},
    {L"Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSavePidlMRU\\*", K::fkRecent},
    {L"Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", K::fkRecent},
    {L"Microsoft\\Windows\\CurrentVersion\\Explorer\\TypedPaths", K::fkRecent},
    {L"Vendor\\Editor\\Recent File List", K::fkRecent},
    {L"Microsoft\\Office\\16.0\\Word\\File MRU", K::fkRecent},
    {L"Microsoft\\Office\\16.0\\Word\\Place MRU", K::fkRecent},
    // Namesakes that are none of these.
    {L"Vendor\\App\\Run", K::fkSettings},                                   // a Run elsewhere
    {L"Microsoft\\Windows\\CurrentVersion\\RunAway", K::fkSettings},        // a longer name
    {L"Microsoft\\Windows\\CurrentVersion\\Run\\Disabled", K::fkSettings},  // below Run
    {L"Microsoft\\Windows\\CurrentVersion\\Uninstall", K::fkSettings},      // the list itself
    {L"Microsoft\\Windows\\CurrentVersion\\App Paths", K::fkSettings},
    {L"Vendor\\Installer", K::fkSettings},
    {L"Vendor\\Policies", K::fkSettings},
    {L"Microsoft\\Windows NT\\CurrentVersion\\Fonts\\Sub", K::fkSettings},
    {L"Vendor\\Recent File List\\Sub", K::fkSettings},  // only the list's own key
    {L"AppEvents\\Schemes\\Apps", K::fkSettings},       // sounds hang off the user's root
    {L"Vendor\\App", K::fkSettings},
    {L"", K::fkSettings},
};

// Most of these places lie below a Software key too, and the Classes rules must win there:
// \Software alone gives fkSettings, but \Software\Classes gives fkFileType, the kind left over
// when no other row fits. The Software inside Local Settings does not bring the Software rules
// back either; only its MuiCache is set apart.
const TCase kBelowClasses[] = {
    {L"Installer\\Products\\4F2A", K::fkInstaller},
    {L"Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache", K::fkMuiCache},
    {L"Local Settings\\MuiCache\\12\\52C64B7E", K::fkMuiCache},
    {L"CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32", K::fkCom},
    {L"AppID\\{00000000-0000-0000-0000-000000000002}", K::fkCom},
    {L"Interface\\{00000000-0000-0000-0000-000000000003}\\ProxyStubClsid32", K::fkCom},
    {L"TypeLib\\{00000000-0000-0000-0000-000000000004}\\1.0\\0\\win64", K::fkTypeLibrary},
    {L".probe", K::fkFileType},
    {L"ProbeSuite.Document\\shell\\open\\command", K::fkFileType},
    {L"Applications\\probe.exe\\shell\\open\\command", K::fkFileType},
    {L"SystemFileAssociations\\.txt\\shell\\edit", K::fkFileType},
    {L"*\\shell\\probe", K::fkFileType},
    {L"Directory\\Background\\shell\\probe", K::fkFileType},
    {L"CLSIDX", K::fkFileType},  // a longer name
    {L"Local Settings\\Software\\Microsoft", K::fkFileType},
    {L"", K::fkFileType},
};

// Sounds start at AppEvents\Schemes and take in what is below it, but not its neighbour
// EventLabels. Run directly under a user's root is no startup key, as that rule needs the whole
// path below Software.
const TCase kBelowUserRoot[] = {
    {L"AppEvents\\Schemes\\Apps\\.Default\\SystemAsterisk\\.Current", K::fkSound},
    {L"AppEvents\\Schemes", K::fkSound},
    {L"AppEvents\\EventLabels", K::fkSettings},
    {L"Control Panel\\Desktop", K::fkSettings},
    {L"Run", K::fkSettings},
    {L"", K::fkSettings},
};

// Taking the arrays by reference lets the compiler work out both lengths, so a row can be added to
// a table without changing a count.
template <size_t P, size_t C>
void ExpectKinds(const TPlace (&places)[P], const TCase (&cases)[C]) {
    for (const TPlace& place : places) {
        for (const TCase& c : cases) {
            std::wstring path = place.Prefix;
            // An empty Below adds no separator, which would leave a backslash at the end:
            // \Software with Vendor\App becomes \Software\Vendor\App, and with "" it stays
            // \Software.
            if (*c.Below) path += std::wstring(L"\\") + c.Below;
            // Only HKEY_CURRENT_USER's empty prefix with an empty Below gets here; a root's own
            // path is written as one backslash.
            if (path.empty()) path = L"\\";
            // One EXPECT_EQ serves all the pairs, so the trace is what names the failing key; the
            // loops go on after a failure.
            SCOPED_TRACE(Narrow(scan::FullKeyName(place.Root, path)));
            EXPECT_EQ(KindOf(place.Root, path), c.Kind);
        }
    }
}

// The pairing matters: AppEvents\Schemes\Apps is fkSettings below Software and fkSound below a
// user's root, so the same words stand in two tables with different kinds.
TEST(FindingKind, EachRuleUnderEveryRootAndView) {
    ExpectKinds(kSoftwareKeys, kBelowSoftware);
    ExpectKinds(kClassesKeys, kBelowClasses);
    ExpectKinds(kUserRoots, kBelowUserRoot);
}

TEST(FindingKind, KeysOutsideTheTableAreSettings) {
    // Here Prefix holds the whole path. The last two rows would match a rule under another root,
    // \Software\Policies being fkPolicy in HKEY_LOCAL_MACHINE, so the root alone must turn them
    // away.
    const TPlace keys[] = {
        {HKEY_USERS, L"\\"},                                         // a root itself
        {HKEY_LOCAL_MACHINE, L"\\SoftwareX\\Microsoft\\Installer"},  // not Software
        {HKEY_LOCAL_MACHINE, L"\\SYSTEM\\CurrentControlSet\\Services\\x"},
        {HKEY_USERS, L"\\S-1-5-21-1-2-3-1001_ClassesX\\CLSID"},  // not a Classes hive
        {HKEY_USERS, L"\\_Classes\\CLSID"},                      // no account before it
        {HKEY_CLASSES_ROOT, L"\\CLSID\\x"},                      // not a root the scan walks
        {nullptr, L"\\Software\\Policies"},
    };
    for (const TPlace& key : keys) {
        SCOPED_TRACE(Narrow(key.Prefix));
        EXPECT_EQ(KindOf(key.Root, key.Prefix), K::fkSettings);
    }
}

// Installer and policy are the only kinds expected to be protected. The loop checks just the rows
// listed, so a new kind needs its own row to be covered.
TEST(FindingKind, TokensAndProtection) {
    struct TToken {
        TFindingKind Kind;
        const wchar_t* Token;
        bool Protected;
    } tokens[] = {
        {K::fkInstaller, L"installer", true},
        {K::fkPolicy, L"policy", true},
        {K::fkUninstall, L"uninstall", false},
        {K::fkAppPath, L"app-path", false},
        {K::fkStartup, L"startup", false},
        {K::fkSharedDll, L"shared-dll", false},
        {K::fkFont, L"font", false},
        {K::fkMuiCache, L"mui-cache", false},
        {K::fkSound, L"sound", false},
        {K::fkRecent, L"recent", false},
        {K::fkCom, L"com", false},
        {K::fkTypeLibrary, L"type-library", false},
        {K::fkFileType, L"file-type", false},
        {K::fkSettings, L"settings", false},
    };
    for (const TToken& t : tokens) {
        SCOPED_TRACE(Narrow(t.Token));
        EXPECT_EQ(scan::KindToken(t.Kind), t.Token);
        EXPECT_EQ(scan::IsProtectedKind(t.Kind), t.Protected);
    }
}

}  // namespace
