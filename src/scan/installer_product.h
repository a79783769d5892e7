// The product a Windows Installer row belongs to, named by the product's
// DisplayName, so that the list can say "Windows Installer: <product>".
//
// Windows Installer keeps, in HKEY_LOCAL_MACHINE below
// Software\Microsoft\Windows\CurrentVersion\Installer\UserData\<SID>
// (and the same below WOW6432Node), a key per product, Products\<packed product code>, whose
// InstallProperties hold its DisplayName, and a key per component,
// Components\<packed component code>, with one value per product that
// uses it, named by that product's packed code. A packed code is 32
// hexadecimal digits. A row of a key below Products\<packed> belongs to
// that product; a row of a component's key to the product its value's name
// codes. Any other row names no product and asks nothing.
//
// TInstallerProducts asks for each product's DisplayName once, at its first
// row, and keeps the answer (a product without one as well) until Forget,
// which the scan calls as it begins.
//
// Error model: nothing throws but std::bad_alloc. A product whose
// InstallProperties cannot be opened or whose DisplayName is missing,
// empty or no string is unknown: its rows name no product.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "scan/key_caption.h"
#include "scan/registry_api.h"

namespace scan {

// Where a row's product is kept: the absolute path (without a leading
// backslash) of its InstallProperties key below HKEY_LOCAL_MACHINE, e.g.
// "Software\...\Installer\UserData\S-1-5-18\Products\<packed>\InstallProperties",
// the key's form up to UserData\<SID> as the row's. Nothing for a row that
// names no product.
std::optional<std::wstring> ProductPropertiesKey(const TRegistryKey& key,
                                                 std::wstring_view valueName);

// A product's DisplayName read from its InstallProperties key (the path
// above): empty when it is unknown.
using TDisplayNameReader = std::function<std::wstring(const std::wstring& propertiesKey)>;

// The reader through `api` (which must outlive it): one open of the key and,
// for a name of up to 260 characters, one query of the value.
TDisplayNameReader DisplayNameThrough(const TRegistryApi& api);

class TInstallerProducts {
public:
    explicit TInstallerProducts(TDisplayNameReader read) : FRead(std::move(read)) {}

    // The product's name for a row of `key` with the value `valueName`:
    // empty when it names no product or the product is unknown.
    std::wstring NameOf(const TRegistryKey& key, std::wstring_view valueName);
    // Every product is asked again from now on.
    void Forget() noexcept { FNames.clear(); }

private:
    TDisplayNameReader FRead;
    std::map<std::wstring, std::wstring> FNames;  // by InstallProperties key, upper-cased
};

}  // namespace scan
