// Counts the scan's registry calls against the bare walk's over the same
// registry areas: the full walk (the user's keys twice), the walk that enters
// each key once (the least a walk must do), and the scan both as it runs
// (each key walked once) and walking every key however often it is reached.
//
// Builds a synthetic tree under HKEY_CURRENT_USER\Software\OrvaneBench (unless
// --no-tree; --tree-only builds it and stops, --remove-tree removes it and
// stops), then walks the registry once bare and scans it once through the
// report tool's headless window, both through a counting layer under the
// registry functions, and prints the calls per key of each, by function, with
// their ratios and the scan's peak memory. The scan runs with the standard
// check and with the thorough one, each with its questions to the file
// system. Times are taken from outside, whole process against whole
// process, by scripts/bench.sh.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bare_walk.h"
#include "counting_services.h"
#include "registry_counter.h"
#include "synthetic_tree.h"
#include "scan/headless_window.h"
#include "scan/registry_scan.h"
#include "base/app_error.h"
#include "ui/MessageTexts.h"
#include "ui/Texts.h"

namespace {

const wchar_t kTreePath[] = L"Software\\OrvaneBench";

struct TOptions {
    int Keys = 20000;
    int Values = 100000;
    int StalePercent = 3;
    bool BuildTree = true;
    bool KeepTree = false;
    bool TreeOnly = false;
    bool RemoveOnly = false;
};

class TQuietWindow final : public scan::THeadlessWindow {
public:
    size_t Findings = 0;
    void AddFinding(scan::TFinding) override { ++Findings; }
};

void PrintCalls(const char* what, const bench::TCallCounts& calls, size_t keys) {
    const double k = static_cast<double>(std::max<size_t>(keys, 1));
    std::printf(
        "%-5s calls per key: %.3f (opens %.3f, information %.3f, key listing %.3f, "
        "value listing %.3f, value reads %.3f, names %.3f); %zu calls in all\n",
        what, calls.Total() / k, calls.Opens / k, calls.Infos / k, calls.KeyEnums / k,
        calls.ValueEnums / k, calls.ValueReads / k, calls.Names / k, calls.Total());
}

double Ratio(const bench::TCallCounts& a, const bench::TCallCounts& b) {
    return static_cast<double>(a.Total()) / static_cast<double>(std::max<size_t>(b.Total(), 1));
}

struct TScanRound {
    bench::TCallCounts Calls;
    double Seconds = 0;
    size_t Findings = 0;
    bool Failed = false;
};

// One scan through the counting table; listAgain as the scan runs, or
// walking every key however often it is reached; thorough with the thorough
// check instead of the standard one.
TScanRound CountScan(bench::TCountingServices& services, bool listAgain, bool thorough) {
    TScanRound round;
    bench::CallCounts() = {};
    const auto start = std::chrono::steady_clock::now();
    {
        scan::TRegistryCursor registry(bench::CountingRegistryApi());
        TQuietWindow window;
        scan::TRegistryScan scanner(registry, window, services);
        scanner.SetListingAgain(listAgain);
        scanner.SetThorough(thorough);
        try {
            scanner.Start();
        } catch (const base::EAppError& error) {
            std::fprintf(stderr, "scan ended by an error: %ls\n",
                         ui::MessageTextIn(ui::kEnglish, error.Message()).c_str());
            round.Failed = true;
        }
        round.Findings = window.Findings;
    }
    round.Seconds = bench::SecondsSince(start);
    round.Calls = bench::CallCounts();
    ::SetCurrentDirectoryW(L"C:\\");
    return round;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == L"--keys" && hasValue && bench::ParseCount(argv[i + 1], options.Keys))
            ++i;
        else if (arg == L"--values" && hasValue && bench::ParseCount(argv[i + 1], options.Values))
            ++i;
        else if (arg == L"--stale-percent" && hasValue &&
                 bench::ParseCount(argv[i + 1], options.StalePercent))
            ++i;
        else if (arg == L"--no-tree")
            options.BuildTree = false;
        else if (arg == L"--keep")
            options.KeepTree = true;
        else if (arg == L"--tree-only")
            options.TreeOnly = true;
        else if (arg == L"--remove-tree")
            options.RemoveOnly = true;
        else {
            std::fprintf(stderr,
                         "usage: orvane-scan-bench [--keys N] [--values N] [--stale-percent P] "
                         "[--no-tree | --tree-only | --remove-tree] [--keep]\n");
            return 2;
        }
    }
    if (options.RemoveOnly) {
        bench::RemoveSyntheticTree(kTreePath);
        return 0;
    }
    options.Keys = std::max(1, options.Keys);
    if (options.BuildTree) {
        const auto start = std::chrono::steady_clock::now();
        bench::BuildSyntheticTree(kTreePath, options.Keys, options.Values, options.StalePercent);
        std::printf(
            "tree: %d keys, %d string values under HKEY_CURRENT_USER\\%ls, built in %.2f s\n",
            options.Keys, options.Values, kTreePath, bench::SecondsSince(start));
        if (options.TreeOnly) return 0;
    }

    bench::CallCounts() = {};
    const auto walkStart = std::chrono::steady_clock::now();
    const bench::TWalkCounts walked = bench::BareWalk(bench::CountingRegistryApi());
    const double walkSeconds = bench::SecondsSince(walkStart);
    const bench::TCallCounts walkCalls = bench::CallCounts();

    bench::CallCounts() = {};
    const auto onceStart = std::chrono::steady_clock::now();
    const bench::TWalkCounts walkedOnce =
        bench::BareWalk(bench::CountingRegistryApi(), bench::TWalkKind::wkEachKeyOnce);
    const double onceSeconds = bench::SecondsSince(onceStart);
    const bench::TCallCounts onceCalls = bench::CallCounts();

    bench::TCountingServices everyKeyServices;
    const TScanRound everyKey = CountScan(everyKeyServices, false, false);
    bench::TCountingServices services;  // the scan's own, printed below
    const TScanRound scanned = CountScan(services, true, false);
    bench::TCountingServices thoroughServices;
    const TScanRound thorough = CountScan(thoroughServices, true, true);
    if (options.BuildTree && !options.KeepTree) bench::RemoveSyntheticTree(kTreePath);
    if (scanned.Failed || everyKey.Failed || thorough.Failed) return 1;
    const bench::TCallCounts& scanCalls = scanned.Calls;

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);

    std::printf(
        "registry walked: %zu keys, %zu values, %.1f MB of data; each key once: %zu keys, %zu "
        "values; the scan found %zu (%zu walking every key), the thorough scan %zu\n",
        walked.Keys, walked.Values, walked.Bytes / 1e6, walkedOnce.Keys, walkedOnce.Values,
        scanned.Findings, everyKey.Findings, thorough.Findings);
    std::printf("calls per key of the full walk:\n");
    PrintCalls("walk", walkCalls, walked.Keys);
    PrintCalls("once", onceCalls, walked.Keys);
    PrintCalls("scan", scanCalls, walked.Keys);
    PrintCalls("every", everyKey.Calls, walked.Keys);
    PrintCalls("thorough", thorough.Calls, walked.Keys);
    for (const auto& [name, counted] :
         {std::pair<const char*, const bench::TCountingServices*>("scan", &services),
          {"thorough scan", &thoroughServices}}) {
        std::printf(
            "%s's questions to the file system: %zu folders entered, %zu attribute reads, %zu "
            "drive types (%.3f per key), %.3f s\n",
            name, counted->Folders, counted->Attributes, counted->DriveTypes,
            (counted->Folders + counted->Attributes + counted->DriveTypes) /
                static_cast<double>(std::max<size_t>(walked.Keys, 1)),
            counted->Seconds);
    }
    std::printf(
        "in this process, one round: walk %.3f s, walk each key once %.3f s, scan %.3f s, scan "
        "walking every key %.3f s, thorough scan %.3f s\n",
        walkSeconds, onceSeconds, scanned.Seconds, everyKey.Seconds, thorough.Seconds);
    std::printf(
        "calls, scan/walk each key once: %.3f (target 1.05 or less); scan/full walk: %.3f\n",
        Ratio(scanCalls, onceCalls), Ratio(scanCalls, walkCalls));
    std::printf(
        "calls, scan walking every key (as before)/walk each key once: %.3f; /full walk: %.3f\n",
        Ratio(everyKey.Calls, onceCalls), Ratio(everyKey.Calls, walkCalls));
    std::printf("calls, thorough scan/walk each key once: %.3f; /full walk: %.3f\n",
                Ratio(thorough.Calls, onceCalls), Ratio(thorough.Calls, walkCalls));
    std::printf("peak working set: %.1f MB, peak private: %.1f MB\n",
                memory.PeakWorkingSetSize / 1048576.0, memory.PeakPagefileUsage / 1048576.0);
    return 0;
}
