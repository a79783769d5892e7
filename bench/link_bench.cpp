// The scan over chains of registry links (link_chain.h): for each length
// given (by default 100, 200, 500, 1,000 and 2,000) builds a chain under
// HKEY_CURRENT_USER\Software\OrvaneBench\Chain, scans the registry
// through the counting layer, and prints the scan's time and registry calls,
// in all and per level of the chain, with the rows found through the chain.
// A level is one key of the chain: a scan whose cost per level stays the
// same as the chain grows costs in proportion to its length.
//   --lengths 100,200   the lengths; --stale-every N   a stale value in every
//   N-th key (default 100) and in the last.
// Each figure is the median of three scans (one for a scan longer than half
// a minute), printed as soon as its scans end; "the chain" is the scan's
// time and calls less those of the same registry without it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "link_chain.h"
#include "registry_counter.h"
#include "synthetic_tree.h"
#include "scan/headless_window.h"
#include "scan/registry_scan.h"
#include "base/app_error.h"

namespace {

const wchar_t kChainPath[] = L"Software\\OrvaneBench\\Chain";

class TChainWindow final : public scan::THeadlessWindow {
public:
    size_t Findings = 0;
    size_t ThroughChain = 0;
    void AddFinding(scan::TFinding finding) override {
        ++Findings;
        if (finding.Key.Path.find(L"\\OrvaneBench\\Chain\\") != std::wstring::npos) ++ThroughChain;
    }
};

bool ParseLengths(const std::wstring& text, std::vector<int>& lengths) {
    lengths.clear();
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(L',', at), text.size());
        int length = 0;
        if (!bench::ParseCount(text.substr(at, comma - at).c_str(), length) || length < 1)
            return false;
        lengths.push_back(length);
        at = comma + 1;
    }
    return !lengths.empty();
}

struct TRound {
    double Seconds = 0;
    bench::TCallCounts Calls;
    size_t Findings = 0;
    size_t ThroughChain = 0;
    bool Failed = false;
};

// One scan of the whole registry through the counting layer.
TRound ScanOnce() {
    TRound round;
    scan::TWin32ReferenceServices services;
    TChainWindow window;
    bench::CallCounts() = {};
    const auto start = std::chrono::steady_clock::now();
    {
        scan::TRegistryCursor registry(bench::CountingRegistryApi());
        scan::TRegistryScan scanner(registry, window, services);
        try {
            scanner.Start();
        } catch (const base::EAppError&) {
            round.Failed = true;
        }
    }
    round.Seconds = bench::SecondsSince(start);
    round.Calls = bench::CallCounts();
    round.Findings = window.Findings;
    round.ThroughChain = window.ThroughChain;
    ::SetCurrentDirectoryW(L"C:\\");
    return round;
}

// The scan of the median time of three, or the one scan when it took longer
// than half a minute: its time then dwarfs the swings from one to the next.
TRound MedianScan() {
    std::vector<TRound> rounds{ScanOnce()};
    if (rounds.front().Seconds < 30)
        for (int i = 0; i < 2; ++i) rounds.push_back(ScanOnce());
    std::sort(rounds.begin(), rounds.end(),
              [](const TRound& a, const TRound& b) { return a.Seconds < b.Seconds; });
    return rounds[rounds.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<int> lengths{100, 200, 500, 1000, 2000};
    int staleEvery = 100;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == L"--lengths" && hasValue && ParseLengths(argv[i + 1], lengths))
            ++i;
        else if (arg == L"--stale-every" && hasValue && bench::ParseCount(argv[i + 1], staleEvery))
            ++i;
        else {
            std::fprintf(stderr, "usage: orvane-link-bench [--lengths N,N...] [--stale-every N]\n");
            return 2;
        }
    }
    bench::RemoveLinkChain(kChainPath);
    ScanOnce();  // warms the caches
    const TRound base = MedianScan();
    std::printf("without a chain: scan %.3f s, %zu registry calls, %zu rows\n", base.Seconds,
                base.Calls.Total(), base.Findings);
    int status = base.Failed ? 1 : 0;
    for (const int length : lengths) {
        bench::BuildLinkChain(kChainPath, length, staleEvery);
        const TRound round = MedianScan();
        bench::RemoveLinkChain(kChainPath);
        const double added = round.Seconds - base.Seconds;
        const double calls =
            static_cast<double>(round.Calls.Total()) - static_cast<double>(base.Calls.Total());
        std::printf(
            "chain of %5d: scan %8.3f s, the chain %8.3f s, %7.3f ms per level; %zu registry "
            "calls, the chain %.0f, %.2f per level (opens %zu, information %zu, key listing %zu, "
            "value listing %zu, names %zu in all); %zu rows through the chain, %zu in all%s\n",
            length, round.Seconds, added, 1000 * added / length, round.Calls.Total(), calls,
            calls / length, round.Calls.Opens, round.Calls.Infos, round.Calls.KeyEnums,
            round.Calls.ValueEnums, round.Calls.Names, round.ThroughChain, round.Findings,
            round.Failed ? "; ended by an error" : "");
        std::fflush(stdout);
        if (round.Failed) status = 1;
    }
    return status;
}
