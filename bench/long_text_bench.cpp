// The thorough check's time on one value whose text holds many spaces, so
// that its growth with the text's length shows.
//
// For each form and count of spaces it writes one REG_SZ value under
// HKEY_CURRENT_USER\Software\OrvaneLongTextBench, then times the thorough
// check of that text alone, and the thorough scan of the whole registry
// with the value and without it, in alternating rounds (medians). It prints
// each time, the time per space, and the questions to the file system the
// value caused. The forms:
//   spaces      "C:\" and N times "a "
//   programs    "C:\" and N times "x.exe " (a program at every space)
//   gone        "C:\OrvaneBenchGone\" and N times "x.exe " (a folder that
//               does not exist)
// Options: --rounds N (default 3), --max-spaces N (default 512000: the
// largest count measured).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "counting_services.h"
#include "synthetic_tree.h"
#include "base/app_error.h"
#include "base/unique_handle.h"
#include "scan/headless_window.h"
#include "scan/reference_cache.h"
#include "scan/registry_scan.h"
#include "scan/thorough_check.h"

namespace {

const wchar_t kKeyPath[] = L"Software\\OrvaneLongTextBench";

struct TForm {
    const char* Name;
    const wchar_t* Start;
    const wchar_t* Unit;  // ends in the one space it adds
    std::vector<int> Spaces;
};

struct TScanTime {
    double Seconds = 0;
    size_t Questions = 0;
    size_t Findings = 0;
};

class TQuietWindow final : public scan::THeadlessWindow {
public:
    size_t Findings = 0;
    void AddFinding(scan::TFinding) override { ++Findings; }
};

TScanTime ThoroughScan() {
    bench::TCountingServices services;
    TQuietWindow window;
    scan::TRegistryCursor registry;
    scan::TRegistryScan scanner(registry, window, services);
    scanner.SetThorough(true);
    const auto start = std::chrono::steady_clock::now();
    try {
        scanner.Start();
    } catch (const base::EAppError&) {
        std::fprintf(stderr, "a scan was ended by an error\n");
    }
    TScanTime time{bench::SecondsSince(start), services.Questions(), window.Findings};
    ::SetCurrentDirectoryW(L"C:\\");
    return time;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool SetValue(const std::wstring* text) {
    base::UniqueHkey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    if (text == nullptr) {
        const LSTATUS status = ::RegDeleteValueW(key.get(), L"Long");
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    return ::RegSetValueExW(
               key.get(), L"Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
               static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

void Measure(const TForm& form, int spaces, int rounds) {
    std::wstring text = form.Start;
    const std::wstring unit = form.Unit;
    text.reserve(text.size() + unit.size() * static_cast<size_t>(spaces));
    for (int i = 0; i < spaces; ++i) text += unit;

    bench::TCountingServices counted;
    const auto checkStart = std::chrono::steady_clock::now();
    bool acceptable;
    {
        scan::TReferenceCache cache(counted);
        acceptable = scan::CheckReferenceThorough(text, scan::TVariableScope::vsMachine, cache);
    }
    const double check = bench::SecondsSince(checkStart);
    ::SetCurrentDirectoryW(L"C:\\");

    std::vector<double> with, without;
    size_t questionsWith = 0, questionsWithout = 0, findingsWith = 0, findingsWithout = 0;
    for (int round = 0; round < rounds; ++round) {
        if (!SetValue(nullptr)) return;
        const TScanTime bare = ThoroughScan();
        without.push_back(bare.Seconds);
        questionsWithout = bare.Questions;
        findingsWithout = bare.Findings;
        if (!SetValue(&text)) {
            std::fprintf(stderr, "the value of %d spaces could not be written\n", spaces);
            return;
        }
        const TScanTime full = ThoroughScan();
        with.push_back(full.Seconds);
        questionsWith = full.Questions;
        findingsWith = full.Findings;
    }
    const double w = Median(with), wo = Median(without), perSpace = 1e6 / spaces;
    std::printf(
        "%-8s %7d spaces (%.2f MB): check %.4f s, %.4f us per space, %zu questions, %s; scan "
        "%.3f s against %.3f s without it: %.3f s added, %.4f us per space, %+zd questions, "
        "%+zd rows\n",
        form.Name, spaces, text.size() * sizeof(wchar_t) / 1e6, check, check * perSpace,
        counted.Questions(), acceptable ? "not listed" : "listed", w, wo, w - wo,
        (w - wo) * perSpace, static_cast<ptrdiff_t>(questionsWith - questionsWithout),
        static_cast<ptrdiff_t>(findingsWith - findingsWithout));
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int rounds = 3, maxSpaces = 512000;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--rounds" && i + 1 < argc && bench::ParseCount(argv[i + 1], rounds))
            ++i;
        else if (arg == L"--max-spaces" && i + 1 < argc &&
                 bench::ParseCount(argv[i + 1], maxSpaces))
            ++i;
        else {
            std::fprintf(stderr, "usage: orvane-long-text-bench [--rounds N] [--max-spaces N]\n");
            return 2;
        }
    }
    rounds = std::max(1, rounds);
    const std::vector<TForm> forms = {
        {"spaces", L"C:\\", L"a ", {16000, 32000, 64000, 128000, 256000, 512000}},
        {"programs", L"C:\\", L"x.exe ", {16000, 64000, 256000}},
        {"gone", L"C:\\OrvaneBenchGone\\", L"x.exe ", {16000, 64000, 256000}},
    };
    std::printf("the thorough check and scan on one value (medians of %d alternating rounds)\n",
                rounds);
    for (const TForm& form : forms)
        for (const int spaces : form.Spaces)
            if (spaces <= maxSpaces) Measure(form, spaces, rounds);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kKeyPath);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kKeyPath);
    return 0;
}
