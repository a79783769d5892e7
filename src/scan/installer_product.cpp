/*
 * Finds the display name of the product that a Windows Installer row belongs to.
 * ProductPropertiesKey works by text alone and turns the row's key and value name into the path of
 * an InstallProperties key. NameOf looks that path up in FNames and calls its reader only for a
 * path not yet there; DisplayNameThrough makes such a reader over the registry services. An empty
 * string stands for every failure to read a name.
 */
#include "scan/installer_product.h"

#include <array>
#include <vector>

#include "base/unique_handle.h"

namespace scan {
namespace {

bool SameName(std::wstring_view a, std::wstring_view b) {
    // Two empty names are equal without a call, since an empty view may hold a null pointer, which
    // CompareStringOrdinal refuses.
    return a.size() == b.size() &&
           (a.empty() || ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL);
}

bool IsPackedCode(std::wstring_view text) {
    if (text.size() != 32) return false;
    for (const wchar_t c : text)
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f')))
            return false;
    return true;
}

// The path's elements with where each begins; empty elements are none.
struct TElement {
    std::wstring_view Name;
    // The offset in the whole path, so that a stretch of it can be cut out in the row's own
    // spelling.
    size_t Start;
};
std::vector<TElement> ElementsOf(std::wstring_view path) {
    std::vector<TElement> elements;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) end = path.size();
        if (end > start) elements.push_back({path.substr(start, end - start), start});
        start = end + 1;
    }
    return elements;
}

constexpr std::array<std::wstring_view, 6> kUserData = {
    L"Microsoft", L"Windows", L"CurrentVersion", L"Installer", L"UserData", L""};

std::wstring Upper(std::wstring text) {
    if (!text.empty()) ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

std::optional<std::wstring> ProductPropertiesKey(const TRegistryKey& key,
                                                 std::wstring_view valueName) {
    if (key.Root != HKEY_LOCAL_MACHINE) return std::nullopt;
    const std::wstring_view path = key.Path;
    const std::vector<TElement> elements = ElementsOf(path);
    // Software [WOW6432Node] Microsoft Windows CurrentVersion Installer UserData <SID>
    size_t at = 0;
    if (elements.size() <= at || !SameName(elements[at].Name, L"Software")) return std::nullopt;
    ++at;
    if (at < elements.size() && SameName(elements[at].Name, L"WOW6432Node")) ++at;
    // Stops before the array's last entry, so five names are compared, and leaves `at` on the
    // element after UserData.
    for (size_t i = 0; i + 1 < kUserData.size(); ++i, ++at)
        if (at >= elements.size() || !SameName(elements[at].Name, kUserData[i]))
            return std::nullopt;
    const size_t sid = at;
    if (elements.size() < sid + 3) return std::nullopt;  // <SID> Products|Components <packed>
    const std::wstring_view group = elements[sid + 1].Name;
    std::wstring_view product;
    if (SameName(group, L"Products")) {
        product = elements[sid + 2].Name;
    } else if (SameName(group, L"Components") && elements.size() == sid + 3 &&
               IsPackedCode(elements[sid + 2].Name)) {
        // Only the component's key itself gets here, since its value names are what carry the
        // product codes.
        product = valueName;
    } else {
        return std::nullopt;
    }
    // For a component this also drops values not named by a code, such as the default value with
    // its empty name.
    if (!IsPackedCode(product)) return std::nullopt;
    const size_t sidEnd = elements[sid].Start + elements[sid].Name.size();
    // Starting at the first element leaves out the leading backslash.
    std::wstring properties(path.substr(elements[0].Start, sidEnd - elements[0].Start));
    properties += L"\\Products\\";
    properties += product;
    properties += L"\\InstallProperties";
    return properties;
}

TDisplayNameReader DisplayNameThrough(const TRegistryApi& api) {
    return [&api](const std::wstring& propertiesKey) -> std::wstring {
        base::UniqueHkey key;
        if (api.OpenKeyEx(HKEY_LOCAL_MACHINE, propertiesKey.c_str(), 0, KEY_QUERY_VALUE,
                          key.put()) != ERROR_SUCCESS)
            return {};
        std::vector<wchar_t> buffer(261);
        DWORD type = REG_NONE;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Set again on each pass, because the query overwrites it with the size it found.
            DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            const LSTATUS rc = api.QueryValueEx(key.get(), L"DisplayName", nullptr, &type,
                                                reinterpret_cast<BYTE*>(buffer.data()), &bytes);
            if (rc == ERROR_MORE_DATA) {
                // The query has put the needed size in `bytes`: 600 bytes give 302 characters. The
                // two extra make up for an odd byte lost in the division and leave room to spare.
                // The value may grow again before the next query, hence a few attempts.
                buffer.resize(bytes / sizeof(wchar_t) + 2);
                continue;
            }
            if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
            std::wstring name(buffer.data(),
                              std::min<size_t>(bytes / sizeof(wchar_t), buffer.size()));
            // Registry text may be stored with or without a closing NUL, so the length comes from
            // `bytes` and is then cut at the first NUL.
            const size_t nul = name.find(L'\0');
            if (nul != std::wstring::npos) name.resize(nul);
            return name;
        }
        return {};
    };
}

std::wstring TInstallerProducts::NameOf(const TRegistryKey& key, std::wstring_view valueName) {
    const std::optional<std::wstring> properties = ProductPropertiesKey(key, valueName);
    if (!properties) return {};
    // Upper-cased for the map only, so rows that spell one key in different case share an answer;
    // the reader gets the path as written.
    std::wstring known = Upper(*properties);
    const auto found = FNames.find(known);
    if (found != FNames.end()) return found->second;
    std::wstring name = FRead ? FRead(*properties) : std::wstring();
    FNames.emplace(std::move(known), name);
    return name;
}

}  // namespace scan
