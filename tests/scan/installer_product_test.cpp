// Which Windows Installer rows name a product, and how often the product's
// DisplayName is asked for.
#include "scan/installer_product.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "support/scratch.h"

namespace {

using scan::ProductPropertiesKey;
using scan::TRegistryKey;
using test_support::Narrow;

// Thirty-two hexadecimal digits without braces or dashes. Refused rows of the table are derived
// from it: packed.substr(1) leaves 31 digits, packed + L"0" makes 33, and the braced product key
// spells the same digits as a GUID.
constexpr wchar_t kPacked[] = L"5A1C0FFEE0D1234567890ABCDEF01234";
constexpr wchar_t kComponent[] = L"0123456789ABCDEF0123456789ABCDEF";
// Starts with a backslash, as a row's path does, while the expected key in kProperties does not:
// the function under test has to drop that character. Win32 registry calls take a subkey without
// it.
const std::wstring kUserData =
    L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18";
const std::wstring kProperties =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\"
    L"UserData\\S-1-5-18\\Products\\" +
    std::wstring(kPacked) + L"\\InstallProperties";

// The product's code comes from one of two places: the value name when the path ends at a
// component's key, or the path element after Products, where the value name plays no part. The
// answer keeps the path up to the SID as the row spells it, then adds Products, the code and
// InstallProperties.
TEST(ProductPropertiesKey, ARowNamesTheProductOfItsRecord) {
    struct TCase {
        HKEY Root;
        std::wstring Path;
        std::wstring ValueName;
        const char* Expected;  // nullptr: no product
        const char* Why;
    };
    const std::wstring packed = kPacked, component = kComponent;
    // The table stores only the pointer from c_str(), so this string must live, unchanged, as long
    // as the cases do. Calling Narrow inside a row would leave a dangling pointer.
    const std::string properties = Narrow(kProperties);
    const TCase cases[] = {
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Components\\" + component, packed, properties.c_str(),
         "a component's value names its product by its name"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Products\\" + packed + L"\\InstallProperties",
         L"InstallLocation", properties.c_str(), "a product's own properties"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Products\\" + packed + L"\\Features", L"x",
         properties.c_str(), "any key below the product's"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Products\\" + packed, L"", properties.c_str(),
         "the product's key itself"},
        {HKEY_LOCAL_MACHINE,
         L"\\SOFTWARE\\microsoft\\WINDOWS\\CurrentVersion\\Installer\\UserData\\S-1-5-18"
         L"\\components\\" +
             component,
         L"5a1c0ffee0d1234567890abcdef01234",
         "SOFTWARE\\microsoft\\WINDOWS\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\"
         "5a1c0ffee0d1234567890abcdef01234\\InstallProperties",
         "names without regard to case, in the row's own form"},
        {HKEY_LOCAL_MACHINE,
         L"\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\"
         L"S-1-5-18\\Products\\" +
             packed,
         L"",
         "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\"
         "S-1-5-18\\Products\\5A1C0FFEE0D1234567890ABCDEF01234\\InstallProperties",
         "through WOW6432Node"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Components\\" + component, L"", nullptr,
         "a component's default value names no product"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Components\\" + component, packed.substr(1), nullptr,
         "a value name one digit short"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Components\\" + component, packed + L"0", nullptr,
         "a value name one digit long"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Components\\" + component,
         L"5A1C0FFEE0D1234567890ABCDEF0123G", nullptr, "a value name that is not hexadecimal"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Components\\NotACode", packed, nullptr,
         "a component key that is no packed code"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Components\\" + component + L"\\Below", packed,
         nullptr, "below a component's key"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Products\\{5A1C0FFE-E0D1-2345-6789-0ABCDEF01234}", L"",
         nullptr, "a product key that is no packed code"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Products", packed, nullptr, "the Products key"},
        {HKEY_LOCAL_MACHINE, kUserData + L"\\Patches\\" + packed, L"", nullptr,
         "another record of UserData"},
        {HKEY_LOCAL_MACHINE,
         L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\Products\\" +
             packed,
         L"", nullptr, "no SID"},
        {HKEY_LOCAL_MACHINE, L"\\Software\\Classes\\Installer\\Products\\" + packed, L"", nullptr,
         "Classes' own Installer keys"},
        {HKEY_CURRENT_USER, kUserData + L"\\Products\\" + packed, L"", nullptr,
         "only HKEY_LOCAL_MACHINE"},
        {HKEY_LOCAL_MACHINE, L"\\Software\\Vendor\\UserData\\S-1-5-18\\Products\\" + packed, L"",
         nullptr, "a UserData key of another program"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::optional<std::wstring> found =
            ProductPropertiesKey({c.Root, c.Path}, c.ValueName);
        // The null case has to come first, since the other branch compares Expected as text.
        // value_or keeps the failure message valid whether or not a key was found.
        if (c.Expected == nullptr) {
            EXPECT_FALSE(found.has_value()) << Narrow(found.value_or(L""));
        } else {
            // ASSERT rather than EXPECT: dereferencing an empty optional is undefined, so a
            // missing key ends the test here and later rows do not run.
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(Narrow(*found), c.Expected);
        }
    }
}

// The steps share one products object and one growing list of asked keys, so their order matters:
// the expected sizes 1, 2, 2 and 3 are running totals. A step added in between that asks for a new
// product shifts those after it.
TEST(InstallerProducts, EachProductIsAskedOncePerScan) {
    // The lambda below captures asked and names by reference, so both are declared before products
    // and outlive it.
    std::vector<std::wstring> asked;
    // This lookup is exact about case. If the lower-case row further down were asked as a new key,
    // the map would miss and the name would come back empty, so that step checks the name as well
    // as the count.
    std::map<std::wstring, std::wstring> names = {{kProperties, L"Orvane"}};
    scan::TInstallerProducts products([&](const std::wstring& key) {
        asked.push_back(key);
        const auto found = names.find(key);
        return found != names.end() ? found->second : std::wstring();
    });
    // Two different rows of one product: this one names it by value name, the next by its path.
    // Both lead to kProperties, which is why they share one question.
    const TRegistryKey component{HKEY_LOCAL_MACHINE,
                                 kUserData + L"\\Components\\" + std::wstring(kComponent)};
    const TRegistryKey product{
        HKEY_LOCAL_MACHINE,
        kUserData + L"\\Products\\" + std::wstring(kPacked) + L"\\InstallProperties"};
    // Well formed but absent from names, so a question is asked and the answer is empty. That
    // empty answer must be remembered like a name, or the second call would raise the count to 3.
    const std::wstring unknown = L"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";

    EXPECT_EQ(Narrow(products.NameOf(component, kPacked)), "Orvane");
    EXPECT_EQ(Narrow(products.NameOf(product, L"LocalPackage")), "Orvane");
    EXPECT_EQ(Narrow(products.NameOf(component, L"5a1c0ffee0d1234567890abcdef01234")), "Orvane")
        << "the same product in lower case";
    EXPECT_EQ(asked.size(), 1u) << "one product, one question";

    EXPECT_EQ(Narrow(products.NameOf(component, unknown)), "") << "an unknown product";
    EXPECT_EQ(Narrow(products.NameOf(component, unknown)), "");
    EXPECT_EQ(asked.size(), 2u) << "an unknown product is asked once too";

    EXPECT_EQ(Narrow(products.NameOf({HKEY_LOCAL_MACHINE, L"\\Software\\Vendor"}, kPacked)), "");
    EXPECT_EQ(Narrow(products.NameOf(component, L"")), "");
    EXPECT_EQ(asked.size(), 2u) << "a row that names no product asks nothing";

    // Forgetting drops remembered names, so a product already answered is asked again and the
    // total goes from 2 to 3.
    products.Forget();
    EXPECT_EQ(Narrow(products.NameOf(component, kPacked)), "Orvane");
    EXPECT_EQ(asked.size(), 3u) << "the next scan asks again";
}

// The reader through the registry: a product's DisplayName, or nothing
// when it is missing, empty or no string.
TEST(DisplayNameThrough, ReadsTheProductsDisplayName) {
    // A SID key used for this test's products alone, so the whole tree below it can be deleted at
    // the end. Creating keys here needs write access to HKEY_LOCAL_MACHINE.
    const std::wstring base =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\"
        L"S-1-5-21-7-7-7-4242\\Products\\";
    const scan::TDisplayNameReader read = scan::DisplayNameThrough(scan::SystemRegistryApi());
    struct TCase {
        const wchar_t* Packed;
        DWORD Type;
        std::wstring Data;  // without its NUL; an empty type: no DisplayName
        // nullptr stands for longName, whose narrow form is made at the comparison.
        const char* Expected;
    };
    const std::wstring longName(700, L'n');
    // The REG_DWORD row stores the text "ab" under a type that is no string, so a reader that
    // ignored the type would return "ab" instead of nothing.
    const TCase cases[] = {
        {L"11111111111111111111111111111111", REG_SZ, L"Orvane", "Orvane"},
        {L"22222222222222222222222222222222", REG_NONE, L"", ""},
        {L"33333333333333333333333333333333", REG_SZ, L"", ""},
        {L"44444444444444444444444444444444", REG_DWORD, L"ab", ""},
        {L"55555555555555555555555555555555", REG_SZ, longName, nullptr},
    };
    for (const TCase& c : cases) {
        const std::wstring key = base + c.Packed + L"\\InstallProperties";
        base::UniqueHkey made;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, made.put(), nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and counts the NUL: "Orvane" takes (6 + 1) * 2 = 14. The REG_NONE
        // row keeps its key but gets no value.
        if (c.Type != REG_NONE)
            ::RegSetValueExW(made.get(), L"DisplayName", 0, c.Type,
                             reinterpret_cast<const BYTE*>(c.Data.c_str()),
                             static_cast<DWORD>((c.Data.size() + 1) * sizeof(wchar_t)));
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Packed));
        const std::string name = Narrow(read(base + c.Packed + L"\\InstallProperties"));
        EXPECT_EQ(name, c.Expected ? c.Expected : Narrow(longName)) << "longer than the first read";
    }
    // Here the key itself is absent, unlike the REG_NONE row, where only the value is.
    EXPECT_EQ(Narrow(read(base + L"66666666666666666666666666666666\\InstallProperties")), "")
        << "no such product";
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\"
                     L"S-1-5-21-7-7-7-4242");
}

}  // namespace
