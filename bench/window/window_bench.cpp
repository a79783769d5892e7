// Measures the Start command in the real main window against the same scan
// run without a window.
//
// Builds a synthetic tree under HKEY_CURRENT_USER\Software\OrvaneWindowBench
// (a few thousand keys, tens of thousands of string values, a few percent of
// them naming files in a missing folder), then times in one run, round by
// round: the scan with a window that does nothing, TMainForm's StartBtnClick
// with the pump and status throttling on, and the same with it off. Prints
// the times and their ratios, and removes the tree.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "scan/registry_scan.h"
#include "ui/MainUnit.h"
#include "win32/application.h"
#include "win32/unique_handle.h"

namespace {

const wchar_t kTreePath[] = L"Software\\OrvaneWindowBench";

struct TOptions {
    int Keys = 4000;
    int Values = 40000;
    int StalePercent = 3;
    int Rounds = 3;
};

// The scan's window for the run without one, as the report tool has it.
class TQuietWindow final : public scan::IScanWindow {
public:
    size_t Findings = 0;
    size_t Pumps = 0;
    void ClearFindings() override { Findings = 0; }
    void AddFinding(scan::TFinding) override { ++Findings; }
    void ScrollFindings(int, int) override {}
    size_t FindingCount() const override { return 0; }
    const scan::TFinding& FindingAt(size_t) const override { return none_; }
    bool IsFindingSelected(size_t) const override { return false; }
    size_t SelectedFindingCount() const override { return 0; }
    void SetStatusText(const std::wstring&) override {}
    void EnableButton(scan::TCommandButton, bool) override {}
    void ClearDetails() override {}
    bool ShowMessage(scan::TMessageKind, const std::wstring&) override { return true; }
    bool ProcessMessages() override {
        ++Pumps;
        return false;
    }

private:
    scan::TFinding none_;
};

void BuildTree(const TOptions& options) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTreePath);
    std::vector<std::wstring> paths{kTreePath};
    for (size_t i = 0; paths.size() < static_cast<size_t>(options.Keys) + 1; ++i)
        for (int child = 0; child < 10 && paths.size() < static_cast<size_t>(options.Keys) + 1; ++child)
            paths.push_back(paths[i] + L"\\Key" + std::to_wstring(child));
    const int perKey = std::max(1, options.Values / options.Keys);
    int index = 0;
    for (size_t k = 1; k < paths.size(); ++k) {
        win32::UniqueHkey key;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, paths[k].c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.put(), nullptr) != ERROR_SUCCESS)
            continue;
        for (int v = 0; v < perKey && index < options.Values; ++v, ++index) {
            std::wstring data;
            const int kind = index % 100;
            if (kind < options.StalePercent)
                data = L"C:\\OrvaneGone\\x" + std::to_wstring(index) + L".exe";
            else if (kind < 8)
                data = L"C:\\windows\\system32\\kernel32.dll";
            else if (kind < 50)
                data = L"Some text with spaces " + std::to_wstring(index);
            else
                data = L"{00000000-0000-0000-0000-" + std::to_wstring(index) + L"}";
            const std::wstring name = L"Value" + std::to_wstring(v);
            ::RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        }
    }
}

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

bool ParseInt(const wchar_t* text, int& value) {
    wchar_t* end = nullptr;
    const long parsed = std::wcstol(text, &end, 10);
    if (end == text || *end != L'\0' || parsed <= 0) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    TOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring arg = argv[i];
        int* target = arg == L"--keys" ? &options.Keys
                      : arg == L"--values" ? &options.Values
                      : arg == L"--rounds" ? &options.Rounds
                                           : nullptr;
        if (target == nullptr || !ParseInt(argv[i + 1], *target)) {
            std::fprintf(stderr, "usage: orvane-window-bench [--keys N] [--values N] [--rounds N]\n");
            return 2;
        }
    }
    std::printf("building %d keys with %d string values under HKCU\\%ls ...\n", options.Keys,
                options.Values, kTreePath);
    std::fflush(stdout);
    BuildTree(options);

    win32::TApplication app;
    app.SetMessageBox([](HWND, const std::wstring&, const std::wstring&, UINT) { return IDOK; });
    ui::TMainForm form(app);
    form.Create();
    form.Show(SW_SHOWNORMAL);
    app.ProcessMessages();

    {
        // The list alone: as many rows as a scan finds, each scrolled to as
        // the scan asks, without the scan.
        const int rows = options.Values * options.StalePercent / 100;
        form.ClearFindings();
        const double seconds = Time([&] {
            for (int i = 0; i < rows; ++i) {
                form.AddFinding({L"HKEY_CURRENT_USER: \\Software\\Row", L"01/01/2001 12:00AM", L"Path",
                                 L"C:\\OrvaneGone\\x.exe"});
                form.ScrollFindings(0, 10);
            }
            app.ProcessMessages();
        });
        std::printf("adding %d rows with their scrolling: %.3f s\n", rows, seconds);
        form.ClearFindings();
    }

    std::vector<double> headless, throttled, unthrottled;
    size_t headlessFindings = 0, examined = 0;
    for (int round = 0; round < options.Rounds; ++round) {
        scan::TRegistryCursor registry;
        scan::TWin32ReferenceServices services;
        TQuietWindow quiet;
        scan::TRegistryScan scanner(registry, quiet, services);
        headless.push_back(Time([&] { scanner.Start(); }));
        headlessFindings = quiet.Findings;
        examined = quiet.Pumps;

        form.SetPumpSettings(ui::TPumpSettings{true});
        form.ResetPumpStats();
        throttled.push_back(Time([&] { form.StartBtnClick(); }));
        const size_t windowFindings = form.FindingCount();
        const ui::TPumpStats stats = form.PumpStats();

        form.SetPumpSettings(ui::TPumpSettings{false});
        unthrottled.push_back(Time([&] { form.StartBtnClick(); }));

        std::printf("round %d: headless %.3f s, window %.3f s, window unthrottled %.3f s (findings %zu / %zu / %zu)\n",
                    round + 1, headless.back(), throttled.back(), unthrottled.back(), headlessFindings,
                    windowFindings, form.FindingCount());
        std::printf("         window: %zu pump calls, %zu real pumps, %zu with events other than painting\n",
                    stats.Calls, stats.Pumps, stats.EventsRan);
        std::fflush(stdout);
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTreePath);

    const double h = Median(headless), w = Median(throttled), u = Median(unthrottled);
    std::printf("string values examined per scan: %zu\n", examined);
    std::printf("median headless scan:             %.3f s\n", h);
    std::printf("median Start in the window:       %.3f s  (%.2f x headless)\n", w, w / h);
    std::printf("median Start, pump not throttled: %.3f s  (%.2f x headless)\n", u, u / h);
    return 0;
}
