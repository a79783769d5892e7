// orvane-ignore-json-bench: reading an administrator's ignore list of
// 200,000 keys and 100,000 values as a document, with each object's members
// checked for a name given twice (ignore::ParseJsonDocument), against
// json::parse, which keeps the last of two silently. Rounds alternate which
// reader goes first; each document is freed before the next read. Prints
// the medians and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ignore/json_document.h"

int main() {
    using nlohmann::json;
    constexpr int kKeys = 200000, kValues = 100000, kRounds = 21;
    std::string text = "{\"version\":1,\"keys\":[";
    for (int i = 0; i < kKeys; ++i)
        text.append(i ? "," : "")
            .append("\"HKEY_CURRENT_USER\\\\Software\\\\Vendor\\\\K" + std::to_string(i) + "\"");
    text += "],\"values\":[";
    for (int i = 0; i < kValues; ++i)
        text.append(i ? "," : "")
            .append("{\"key\":\"HKEY_CURRENT_USER\\\\Software\\\\V" + std::to_string(i) +
                    "\",\"name\":\"Path\"}");
    text += "]}";
    if (ignore::ParseJsonDocument(text) != json::parse(text)) {
        std::printf("the two readers read different documents\n");
        return 1;
    }
    std::vector<double> library, checked;
    const auto read = [&](bool check) {
        const auto start = std::chrono::steady_clock::now();
        {
            const json document = check ? ignore::ParseJsonDocument(text)
                                        : json::parse(text.data(), text.data() + text.size());
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        (check ? checked : library).push_back(took.count());
    };
    for (int round = 0; round < kRounds; ++round) {
        read(round % 2 == 0);
        read(round % 2 != 0);
    }
    std::sort(library.begin(), library.end());
    std::sort(checked.begin(), checked.end());
    const double a = library[kRounds / 2], b = checked[kRounds / 2];
    std::printf(
        "%zu bytes (%d keys, %d values), medians of %d alternating rounds: json::parse "
        "%.3f s, each member checked %.3f s, ratio %.2f\n",
        text.size(), kKeys, kValues, kRounds, a, b, b / a);
    return 0;
}
