// The standard and the thorough scan over the same values of the real
// registry: what each lists, the reason each row keeps, and whose variables
// the thorough scan expands.
#include <windows.h>

#include <map>

#include "scan/key_caption.h"
#include "registry_scan_fixture.h"
#include "base/unique_handle.h"

namespace {

using namespace scan_test_support;
using test_support::TScopedVariable;

// HKEY_USERS\.DEFAULT\Software\OrvaneTest\Scan: another account's key.
class TOtherAccountKey {
public:
    // Keys left by an aborted run are deleted first, so the test starts from an empty key.
    // RegCreateKeyExW also makes the missing parent, OrvaneTest. The check is an EXPECT because
    // gtest's ASSERT macros return from the function and cannot be used in a constructor.
    TOtherAccountKey() {
        Clean();
        base::UniqueHkey key;
        EXPECT_EQ(::RegCreateKeyExW(HKEY_USERS, kPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    key.put(), nullptr),
                  ERROR_SUCCESS);
        FKey = std::move(key);
    }
    // The handle is closed by hand because members are destroyed only after this body. Without
    // that, Clean would delete a key this object still holds open.
    ~TOtherAccountKey() {
        FKey = base::UniqueHkey();
        Clean();
    }
    // A copy's destructor would delete the registry key while the original still uses it.
    TOtherAccountKey(const TOtherAccountKey&) = delete;
    TOtherAccountKey& operator=(const TOtherAccountKey&) = delete;

    // The size is in bytes and counts the terminating NUL: "%SystemRoot%\orvgone.ini" has 24
    // characters and is stored as 25 * 2 = 50 bytes.
    void SetExpand(const std::wstring& name, const std::wstring& data) const {
        EXPECT_EQ(::RegSetValueExW(FKey.get(), name.c_str(), 0, REG_EXPAND_SZ,
                                   reinterpret_cast<const BYTE*>(data.c_str()),
                                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    static constexpr wchar_t kPath[] = L".DEFAULT\\Software\\OrvaneTest\\Scan";

private:
    // Results are ignored because the keys are often not there. RegDeleteKeyW refuses a key that
    // has subkeys, so OrvaneTest stays if anything else lies below it.
    static void Clean() {
        ::RegDeleteTreeW(HKEY_USERS, kPath);
        ::RegDeleteKeyW(HKEY_USERS, L".DEFAULT\\Software\\OrvaneTest");
    }
    base::UniqueHkey FKey;
};

// The members are initialised before the constructor body runs, so the other account's key is open
// and both variables are set when the values are written. The variables stay set for the whole
// test, as they are expanded during the scan, not when a value is stored.
class ThoroughScanTest : public ScanTest {
protected:
    ThoroughScanTest() {
        FFolder.CreateFile(L"present.txt");
        FFolder.CreateFolder(L"App Dir");
        FFolder.CreateFile(L"App Dir\\app.exe");
        const std::wstring b = FBase + L"\\";
        FScratch.SetString(L"Ov", L"Plain", b + L"gone.txt");
        // Here the value's name is the reference; the data, "Gone", is just a label.
        FScratch.SetString(L"Ov", b + L"gone.exe.FriendlyAppName", L"Gone");
        FScratch.SetString(L"Ov", b + L"App Dir\\app.exe.FriendlyAppName", L"App");
        // Resolved by its text to present.txt, so it is not listed although the folder "gone" does
        // not exist.
        FScratch.SetString(L"Ov", L"Up", b + L"gone\\..\\present.txt");
        // The reverse case: it starts with a file that exists but resolves to gone2.txt, which
        // does not.
        FScratch.SetString(L"Ov", L"UpGone", b + L"present.txt\\..\\gone2.txt");
        FScratch.SetString(L"Ov", L"Quoted", L"\"" + b + L"App Dir\\gone.exe\" \"%1\"");
        FScratch.SetString(L"Ov", L"QuotedPresent", L"\"" + b + L"App Dir\\app.exe\" \"%1\"");
        FScratch.SetString(L"Ov", L"User", L"%ORVSCANDIR%\\gone.txt", REG_EXPAND_SZ);
        FScratch.SetString(L"Ov", L"UserPresent", L"%ORVSCANDIR%\\present.txt", REG_EXPAND_SZ);
        FScratch.SetString(L"Ov", L"Machine", L"%SystemRoot%\\orvgone.ini", REG_EXPAND_SZ);
        FScratch.SetString(L"Ov", L"Inside", b + L"%ORVSCANFILE%");
        // The same two texts as in Ov, so a difference in the rows can come only from whose key
        // holds them.
        FOther.SetExpand(L"User", L"%ORVSCANDIR%\\gone.txt");
        FOther.SetExpand(L"Machine", L"%SystemRoot%\\orvgone.ini");
    }

    // Old findings are dropped first, or the rows of two scans would mix. The check is chosen
    // before Start, and the tests read the findings as soon as this returns.
    void Scan(bool thorough) {
        FWindow.Findings.clear();
        FScan.SetThorough(thorough);
        FScan.Start();
    }

    // The other account's key as the scan writes it (Wine spells it
    // ".Default").
    std::wstring OtherPrefix() const {
        // The length test comes first because the comparison reads exactly kOtherKey.size()
        // characters. The prefix is returned as the scan spelled it; with no such finding the
        // constant serves, and no rows are found under it.
        for (const scan::TFinding& f : FWindow.Findings) {
            const std::wstring key = scan::KeyCaptionOf(f.Key);
            if (key.size() >= kOtherKey.size() &&
                ::CompareStringOrdinal(key.c_str(), static_cast<int>(kOtherKey.size()),
                                       kOtherKey.c_str(), static_cast<int>(kOtherKey.size()),
                                       TRUE) == CSTR_EQUAL)
                return key.substr(0, kOtherKey.size());
        }
        return kOtherKey;
    }

    const std::wstring kOtherKey = L"HKEY_USERS: \\.DEFAULT\\Software\\OrvaneTest\\Scan";
    TOtherAccountKey FOther;
    TScopedVariable FDir{L"ORVSCANDIR", FBase};
    TScopedVariable FFile{L"ORVSCANFILE", L"absent.txt"};
};

TEST_F(ThoroughScanTest, EachScanListsWhatItTests) {
    const std::wstring b = FBase + L"\\";
    const std::vector<std::string> standard = {
        Narrow(L"\\Ov | " + b + L"gone.exe.FriendlyAppName | Gone"),
        Narrow(L"\\Ov | Plain | " + b + L"gone.txt"),
        Narrow(L"\\Ov | UpGone | " + b + L"present.txt\\..\\gone2.txt"),
    };
    std::vector<std::string> thorough = standard;
    thorough.push_back(Narrow(L"\\Ov | Inside | " + b + L"%ORVSCANFILE%"));
    thorough.push_back(Narrow(L"\\Ov | Machine | %SystemRoot%\\orvgone.ini"));
    thorough.push_back(Narrow(L"\\Ov | Quoted | \"" + b + L"App Dir\\gone.exe\" \"%1\""));
    thorough.push_back(Narrow(L"\\Ov | User | %ORVSCANDIR%\\gone.txt"));
    // Vectors compare in order, so the added rows must be sorted in: Inside and Machine go before
    // Plain, Quoted before UpGone, and User last.
    std::sort(thorough.begin(), thorough.end());

    Scan(false);
    EXPECT_EQ(RowsUnder(kHkcuScratch), standard);
    EXPECT_EQ(RowsUnder(UsersPrefix()), standard);  // the user's own key under HKEY_USERS
    // Both values of this key hold a variable, which the standard check leaves untested.
    EXPECT_EQ(RowsUnder(OtherPrefix()), std::vector<std::string>{});

    Scan(true);
    EXPECT_EQ(RowsUnder(kHkcuScratch), thorough);
    EXPECT_EQ(RowsUnder(UsersPrefix()), thorough);  // its variables are the user's too
    // Another account's key: only the machine's variables are expanded.
    EXPECT_EQ(RowsUnder(OtherPrefix()),
              std::vector<std::string>{" | Machine | %SystemRoot%\\orvgone.ini"});

    // The check the next scan applies is the one set before it.
    Scan(false);
    EXPECT_EQ(RowsUnder(kHkcuScratch), standard);
}

TEST_F(ThoroughScanTest, EachRowKeepsWhyItWasListed) {
    Scan(true);
    const std::wstring b = FBase + L"\\";
    // A finding without a reason becomes an empty message, so it fails the comparison below
    // instead of throwing.
    std::map<std::wstring, base::TMessage> reasons;  // name: what the list tells of it
    for (const scan::TFinding& f : FWindow.FindingsUnder(kHkcuScratch))
        reasons[f.Name] = scan::ReasonMessage(f.Reason).value_or(base::TMessage());
    wchar_t windows[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH);
    const std::wstring windowsFolder(windows, length);
    // The message takes the file's name and its folder separately, the folder with its closing
    // "\".
    const auto file = [](const wchar_t* name, const std::wstring& in) {
        return base::TMessage(base::TMessageId::miMissingFile, {name, in});
    };
    // The folders are those of the expanded and resolved paths: UpGone names gone2.txt directly in
    // the scratch folder, and User shows no variable.
    const std::map<std::wstring, base::TMessage> expected = {
        {L"Plain", file(L"gone.txt", b)},
        {b + L"gone.exe.FriendlyAppName",
         base::TMessage(base::TMessageId::miNameMissingFile, {L"gone.exe", b})},
        {L"UpGone", file(L"gone2.txt", b)},
        {L"Quoted", file(L"gone.exe", b + L"App Dir\\")},
        {L"User", file(L"gone.txt", b)},
        {L"Machine", file(L"orvgone.ini", windowsFolder + L"\\")},
        {L"Inside", file(L"absent.txt", b)},
    };
    EXPECT_EQ(reasons, expected);
    for (const scan::TFinding& f : FWindow.FindingsUnder(kHkcuScratch)) {
        if (f.Name != L"Quoted") continue;
        // The tested path has lost its quotes and the "%1". It equals the missing part because App
        // Dir exists and only the file is absent.
        EXPECT_EQ(f.Reason.Tested, b + L"App Dir\\gone.exe");
        EXPECT_EQ(f.Reason.Missing, b + L"App Dir\\gone.exe");
        EXPECT_EQ(f.Reason.Part, scan::TMissingPart::mpFile);
        EXPECT_EQ(f.Reason.Text, scan::TFailedText::ftData);
    }
}

// Files whose paths read as a command line, an icon index or a list's end:
// present below the scratch folder, absent below its empty folder "empty".
// The standard scan tests none of these texts (each holds a space, a comma
// or a semicolon); the thorough scan lists the absent ones only, each with
// the part a user reads as missing.
TEST_F(ThoroughScanTest, TheWholeTextIsTriedFirst) {
    struct TWholeCase {
        const wchar_t* Name;
        const wchar_t* File;     // below the folder
        const wchar_t* Missing;  // the folder the row names when absent
    };
    // For the last two, the row names what is left once the index or the ";" is cut off: "a,1"
    // leaves "a", which has no extension and so is told as the folder "a\".
    const std::vector<TWholeCase> cases = {
        {L"Node", L"Node.js Projects\\readme.txt", L"Node.js Projects\\"},
        {L"Com", L"example.com backup\\index.html", L"example.com backup\\"},
        {L"Comma", L"a,1", L"a\\"},
        {L"Semicolon", L"semi;", L"semi\\"},
    };
    const std::wstring b = FBase + L"\\", empty = b + L"empty\\";
    // This folder must exist, or the missing part would be "empty\" itself in each row.
    FFolder.CreateFolder(L"empty");
    FFolder.CreateFolder(L"Node.js Projects");
    FFolder.CreateFolder(L"example.com backup");
    std::vector<std::string> absent;
    std::map<std::wstring, base::TMessage> reasons;
    for (const TWholeCase& c : cases) {
        FFolder.CreateFile(c.File);
        FScratch.SetString(L"Whole", c.Name + std::wstring(L"Present"), b + c.File);
        FScratch.SetString(L"Whole", c.Name + std::wstring(L"Absent"), empty + c.File);
        // The row starts with an empty key part because the values lie directly in the key whose
        // rows are asked for.
        absent.push_back(Narrow(std::wstring(L" | ") + c.Name + L"Absent | " + empty + c.File));
        reasons[c.Name + std::wstring(L"Absent")] =
            base::TMessage(base::TMessageId::miMissingFolder, {empty + c.Missing});
    }
    // The cases are not in row order: sorted, they run ComAbsent, CommaAbsent, NodeAbsent,
    // SemicolonAbsent.
    std::sort(absent.begin(), absent.end());
    const std::wstring key = kHkcuScratch + L"\\Whole";

    Scan(false);
    EXPECT_EQ(RowsUnder(key), std::vector<std::string>{});
    Scan(true);
    EXPECT_EQ(RowsUnder(key), absent);
    std::map<std::wstring, base::TMessage> listed;
    for (const scan::TFinding& f : FWindow.FindingsUnder(key))
        listed[f.Name] = scan::ReasonMessage(f.Reason).value_or(base::TMessage());
    EXPECT_EQ(listed, reasons);
}

}  // namespace
