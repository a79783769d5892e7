/*
 * FleetLists builds the JSON text by hand: one run of keys and one of values, joined into a body
 * that both lists share. The lists differ only in the three roots put at the front of the second
 * one's keys.
 */
#include "fleet_list.h"

#include "base/current_user.h"
#include "ignore/utf8.h"

namespace bench {

TFleetLists FleetLists() {
    const std::wstring sid = base::CurrentUserSid();
    const std::wstring places[] = {L"HKCU\\Software\\Wine", L"HKLM\\Software\\Microsoft",
                                   L"HKU\\" + sid + L"\\Software", L"HKLM\\Software\\Classes",
                                   L"HKCU\\Control Panel"};
    const std::wstring valueKeys[] = {L"HKCU\\Software\\Wine\\Fonts",
                                      L"HKCU\\Control Panel\\Desktop",
                                      L"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion",
                                      L"HKU\\" + sid + L"\\Environment"};
    const auto escaped = [](const std::wstring& text) {
        std::string utf8;
        ignore::Utf16ToUtf8(text, utf8);
        std::string out;
        // JSON needs each backslash doubled: HKCU\Software becomes HKCU\\Software.
        for (const char c : utf8) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return out;
    };
    std::string keys, values;
    for (int i = 0; i < kFleetKeys; ++i) {
        // The scratch key is an extra entry ahead of number 100,000, so the list holds kFleetKeys
        // + 1 keys.
        if (i == kFleetKeys / 2)
            keys += "\"HKCU\\\\Software\\\\OrvaneTest\\\\ReportIgnore\\\\Keys\\\\Below\",";
        // The places take turns: i = 7 gives 7 % 5 = 2, so F7 lies under the user's Software key
        // in HKU.
        keys.append("\"").append(escaped(places[i % 5])).append("\\\\F");
        keys.append(std::to_string(i)).append("\",");
    }
    for (int i = 0; i < kFleetValues; ++i) {
        if (i == kFleetValues / 2)
            values +=
                "{\"key\":\"HKEY_CURRENT_USER\\\\Software\\\\OrvaneTest\\\\ReportIgnore\\\\Keys\","
                "\"name\":\"hidden\"},";
        values.append("{\"key\":\"").append(escaped(valueKeys[i % 4]));
        values.append("\",\"name\":\"F").append(std::to_string(i)).append("\"},");
    }
    // Each entry ended in a comma, and JSON allows none after the last.
    keys.pop_back();
    values.pop_back();
    std::string body = "\"keys\":[";
    body.append(keys).append("],\"values\":[").append(values).append("]}");
    // The body opens with the 8 characters "keys":[ and substr(8) cuts them off, so the roots can
    // go first in the same array.
    return {
        std::string("{\"version\":1,").append(body),
        std::string("{\"version\":1,\"keys\":[\"HKCU\",\"HKU\",\"HKLM\",").append(body.substr(8))};
}

}  // namespace bench
