// Measures the Start command in the real main window against the same scan
// run without a window.
//
// Builds a synthetic tree under HKEY_CURRENT_USER\Software\OrvaneWindowBench
// (a few thousand keys, tens of thousands of string values, a few percent of
// them naming files in a missing folder), then times in one run, round by
// round: the scan with a window that does nothing and TMainForm's
// StartBtnClick with the pump and status throttling on, in turn first, then
// (when asked) the same with it off. Prints the times, the ratio of their
// medians and the median of each round's ratio, and removes the tree.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "scan/headless_window.h"
#include "scan/registry_scan.h"
#include "synthetic_tree.h"
#include "ui/MainUnit.h"
#include "ui/MessageTexts.h"
#include "win32/application.h"
#include "base/unique_handle.h"

namespace {

const wchar_t kTreePath[] = L"Software\\OrvaneWindowBench";

struct TOptions {
    int Keys = 4000;
    int Values = 40000;
    int StalePercent = 3;
    int Rounds = 5;
    bool Unthrottled = false;  // also time the window with every pump run (slow)
    bool ListAlone = true;     // time the list alone first (slow)
};

// The scan's window for the run without one, as the report tool has it.
class TQuietWindow final : public scan::THeadlessWindow {
public:
    size_t Findings = 0;
    size_t Pumps = 0;
    void ClearFindings() override { Findings = 0; }
    void AddFinding(scan::TFinding) override { ++Findings; }
    bool ProcessMessages() override {
        ++Pumps;
        return false;
    }
};

template <typename F>
double Time(F run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--unthrottled") {
            options.Unthrottled = true;
            continue;
        }
        if (arg == L"--no-list-alone") {
            options.ListAlone = false;
            continue;
        }
        int* target = arg == L"--keys"     ? &options.Keys
                      : arg == L"--values" ? &options.Values
                      : arg == L"--rounds" ? &options.Rounds
                                           : nullptr;
        if (target == nullptr || i + 1 >= argc || !bench::ParseCount(argv[i + 1], *target) ||
            *target == 0) {
            std::fprintf(stderr,
                         "usage: orvane-window-bench [--keys N] [--values N] [--rounds N] "
                         "[--unthrottled] [--no-list-alone]\n");
            return 2;
        }
        ++i;
    }
    std::printf("building %d keys with %d string values under HKCU\\%ls ...\n", options.Keys,
                options.Values, kTreePath);
    std::fflush(stdout);
    bench::BuildSyntheticTree(kTreePath, options.Keys, options.Values, options.StalePercent);

    win32::TApplication app([](const base::TMessage& message) { return ui::MessageText(message); });
    app.SetMessageBox([](HWND, const std::wstring&, const std::wstring&, UINT) { return IDOK; });
    ui::TMainForm form(app);
    form.Create();
    form.Show(SW_SHOWNORMAL);
    app.ProcessMessages();

    if (options.ListAlone) {
        // The list alone: as many rows as a scan finds, each followed as in
        // a scan, without the scan.
        const int rows = options.Values * options.StalePercent / 100;
        form.ScanWindow().ClearFindings();
        const double seconds = Time([&] {
            for (int i = 0; i < rows; ++i) {
                form.ScanWindow().AddFinding({{HKEY_CURRENT_USER, L"\\Software\\Row"},
                                              {},
                                              L"Path",
                                              L"C:\\OrvaneGone\\x.exe"});  // and follows it
            }
            app.ProcessMessages();
        });
        std::printf("adding %d rows with their scrolling: %.3f s\n", rows, seconds);
        form.ScanWindow().ClearFindings();
    }

    std::vector<double> headless, throttled, unthrottled, ratios;
    size_t headlessFindings = 0, examined = 0;
    for (int round = 0; round < options.Rounds; ++round) {
        scan::TRegistryCursor registry;
        scan::TWin32ReferenceServices services;
        TQuietWindow quiet;
        scan::TRegistryScan scan(registry, quiet, services);
        const auto runHeadless = [&] {
            headless.push_back(Time([&] { scan.Start(); }));
            headlessFindings = quiet.Findings;
            examined = quiet.Pumps;
        };
        const auto runWindow = [&] {
            form.ScanWindow().SetPumpSettings(ui::TPumpSettings{true});
            form.ScanWindow().ResetPumpStats();
            throttled.push_back(Time([&] { form.StartBtnClick(); }));
        };
        // Every other round the window goes first, so that neither gains
        // from running second.
        if (round % 2 == 0) {
            runHeadless();
            runWindow();
        } else {
            runWindow();
            runHeadless();
        }
        ratios.push_back(throttled.back() / headless.back());
        const size_t windowFindings = form.ScanWindow().FindingCount();
        const ui::TPumpStats stats = form.ScanWindow().PumpStats();

        if (options.Unthrottled) {
            form.ScanWindow().SetPumpSettings(ui::TPumpSettings{false});
            unthrottled.push_back(Time([&] { form.StartBtnClick(); }));
        }

        std::printf("round %d: headless %.3f s, window %.3f s (findings %zu / %zu)", round + 1,
                    headless.back(), throttled.back(), headlessFindings, windowFindings);
        if (options.Unthrottled) std::printf(", window unthrottled %.3f s", unthrottled.back());
        std::printf("\n");
        std::printf(
            "         window: %zu pump calls, %zu real pumps taking %.3f s (%zu handing rows to "
            "the list, "
            "%.3f s), %zu with events other than painting\n",
            stats.Calls, stats.Pumps, stats.PumpMilliseconds / 1000.0, stats.RowPumps,
            stats.RowMilliseconds / 1000.0, stats.EventsRan);
        std::fflush(stdout);
    }
    bench::RemoveSyntheticTree(kTreePath);

    const double h = Median(headless), w = Median(throttled);
    std::printf("string values examined per scan: %zu\n", examined);
    std::printf("median headless scan:             %.3f s\n", h);
    std::printf("median Start in the window:       %.3f s  (%.2f x headless)\n", w, w / h);
    std::printf("median of the rounds' ratios:     %.3f (window / headless, each round's pair)\n",
                Median(ratios));
    if (options.Unthrottled) {
        const double u = Median(unthrottled);
        std::printf("median Start, pump not throttled: %.3f s  (%.2f x headless)\n", u, u / h);
    }
    return 0;
}
