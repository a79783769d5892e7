// Measures the scan against a bare walk of the same registry areas.
//
// Builds a synthetic tree under HKEY_CURRENT_USER\Software\OrvaneBench (unless
// --no-tree), then times in one run: a bare enumeration of the three areas the
// scan walks (subkeys, and values with their data, nothing else) and the
// engine's full scan with a window that does nothing. Prints both times,
// their ratio and the peak memory.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <type_traits>
#include <vector>

#include "synthetic_tree.h"
#include "scan/headless_window.h"
#include "scan/registry_scan.h"
#include "scan/roots.h"
#include "win32/app_error.h"
#include "win32/unique_handle.h"

namespace {

const wchar_t kTreePath[] = L"Software\\OrvaneBench";

struct TOptions {
    int Keys = 20000;
    int Values = 100000;
    int StalePercent = 3;
    int Rounds = 3;  // rounds alternate the two walks; the best of each counts
    bool BuildTree = true;
    bool KeepTree = false;
};

class TQuietWindow final : public scan::THeadlessWindow {
public:
    size_t Findings = 0;
    void AddFinding(scan::TFinding) override { ++Findings; }
};

// Every drive is a CD: no text reaches the file system. The scan through
// these measures the registry side alone.
class TNoDrives final : public scan::IReferenceServices {
public:
    UINT DriveType(const std::wstring&) override { return DRIVE_CDROM; }
    scan::TPathAnswer EnterFolder(const std::wstring&) override { return scan::TPathAnswer::paPresent; }
    scan::TPathAnswer ReadAttributes(const std::wstring&) override { return scan::TPathAnswer::paPresent; }
};

// The system's answers, with the time spent asking for each kind.
class TTimedServices final : public scan::IReferenceServices {
public:
    struct TTally {
        size_t Calls = 0;
        double Seconds = 0;
    };
    TTally Drives, Folders, Files;

    UINT DriveType(const std::wstring& root) override {
        return Timed(Drives, [&] { return system_.DriveType(root); });
    }
    scan::TPathAnswer EnterFolder(const std::wstring& folder) override {
        return Timed(Folders, [&] { return system_.EnterFolder(folder); });
    }
    scan::TPathAnswer ReadAttributes(const std::wstring& path) override {
        return Timed(Files, [&] { return system_.ReadAttributes(path); });
    }

private:
    template <typename F>
    std::invoke_result_t<F> Timed(TTally& tally, F ask) {
        const auto start = std::chrono::steady_clock::now();
        auto answer = ask();
        ++tally.Calls;
        tally.Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return answer;
    }

    scan::TWin32ReferenceServices system_;
};

struct TWalkCounts {
    size_t Keys = 0;
    size_t Values = 0;
    size_t Bytes = 0;
};

// The bare walk: the same API, with nothing but enumeration and data reads.
void BareWalk(HKEY key, TWalkCounts& counts, std::vector<BYTE>& data, std::wstring& name) {
    ++counts.Keys;
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = 0;
        LSTATUS rc = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                     data.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            data.resize(std::max<size_t>(size, data.size() * 2));
            --index;
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        ++counts.Values;
        counts.Bytes += size;
    }
    std::vector<std::wstring> subkeys;
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (::RegEnumKeyExW(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr,
                            nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name.data(), nameLength);
    }
    for (const auto& subkey : subkeys) {
        win32::UniqueHkey child;
        if (::RegOpenKeyExW(key, subkey.c_str(), 0, KEY_ALL_ACCESS, child.put()) == ERROR_SUCCESS)
            BareWalk(child.get(), counts, data, name);
    }
}

TWalkCounts BareEnumeration() {
    TWalkCounts counts;
    std::vector<BYTE> data(4096);
    std::wstring name(16384, L'\0');
    for (const auto& root : scan::Roots()) {
        win32::UniqueHkey start;
        const std::wstring sub(root.StartPath.substr(1));
        if (::RegOpenKeyExW(root.Handle, sub.c_str(), 0, KEY_ALL_ACCESS, start.put()) == ERROR_SUCCESS)
            BareWalk(start.get(), counts, data, name);
    }
    return counts;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == L"--keys" && hasValue && bench::ParseCount(argv[i + 1], options.Keys)) ++i;
        else if (arg == L"--values" && hasValue && bench::ParseCount(argv[i + 1], options.Values)) ++i;
        else if (arg == L"--stale-percent" && hasValue && bench::ParseCount(argv[i + 1], options.StalePercent)) ++i;
        else if (arg == L"--rounds" && hasValue && bench::ParseCount(argv[i + 1], options.Rounds)) ++i;
        else if (arg == L"--no-tree") options.BuildTree = false;
        else if (arg == L"--keep") options.KeepTree = true;
        else {
            std::fprintf(stderr,
                         "usage: orvane-scan-bench [--keys N] [--values N] [--stale-percent P] "
                         "[--rounds N] [--no-tree] [--keep]\n");
            return 2;
        }
    }
    options.Keys = std::max(1, options.Keys);
    options.Rounds = std::max(1, options.Rounds);

    if (options.BuildTree) {
        const auto start = std::chrono::steady_clock::now();
        bench::BuildSyntheticTree(kTreePath, options.Keys, options.Values, options.StalePercent);
        std::printf("tree: %d keys, %d string values under HKEY_CURRENT_USER\\%ls, built in %.2f s\n",
                    options.Keys, options.Values, kTreePath, bench::SecondsSince(start));
    }

    double bareBest = 1e300, scanBest = 1e300, registryBest = 1e300;
    TWalkCounts counts;
    size_t findings = 0;
    TTimedServices system;
    TNoDrives noDrives;
    // One scan; its time in seconds, or a negative number after an error.
    auto timeScan = [&](scan::IReferenceServices& services, size_t& found) {
        scan::TRegistryCursor registry;
        TQuietWindow window;
        scan::TRegistryScan scanner(registry, window, services);
        const auto start = std::chrono::steady_clock::now();
        try {
            scanner.Start();
        } catch (const win32::EAppError& error) {
            std::fprintf(stderr, "scan ended by an error: %ls\n", error.Message().c_str());
            return -1.0;
        }
        found = window.Findings;
        return bench::SecondsSince(start);
    };
    for (int round = 0; round < options.Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        counts = BareEnumeration();
        bareBest = std::min(bareBest, bench::SecondsSince(start));
        const double full = timeScan(system, findings);
        size_t none = 0;
        const double registryOnly = timeScan(noDrives, none);
        if (full < 0 || registryOnly < 0) return 1;
        scanBest = std::min(scanBest, full);
        registryBest = std::min(registryBest, registryOnly);
    }
    ::SetCurrentDirectoryW(L"C:\\");
    if (options.BuildTree && !options.KeepTree) bench::RemoveSyntheticTree(kTreePath);

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);

    std::printf("registry walked: %zu keys, %zu values, %.1f MB of data\n", counts.Keys,
                counts.Values, counts.Bytes / 1e6);
    std::printf("bare enumeration: %.3f s (best of %d)\n", bareBest, options.Rounds);
    std::printf("full scan:        %.3f s (best of %d), %zu findings\n", scanBest, options.Rounds,
                findings);
    std::printf("scan, no file system checks: %.3f s\n", registryBest);
    std::printf("file system, all rounds: %zu drive types %.3f s, %zu folders %.3f s, %zu files %.3f s\n",
                system.Drives.Calls, system.Drives.Seconds, system.Folders.Calls,
                system.Folders.Seconds, system.Files.Calls, system.Files.Seconds);
    std::printf("ratio scan/bare:  %.2f (target 1.5 or less); registry side alone %.2f\n",
                scanBest / bareBest, registryBest / bareBest);
    std::printf("peak working set: %.1f MB, peak private: %.1f MB\n",
                memory.PeakWorkingSetSize / 1048576.0, memory.PeakPagefileUsage / 1048576.0);
    return 0;
}
