// orvane-ignore-list-bench [--rounds N]: the report tool's scan with an
// administrator's list for a fleet (bench/fleet_list.h: 200,000 keys and
// 100,000 values) against the scan without one (--all), and the same list
// read alone (it also ignores all three roots, so nothing is walked). Whole
// processes, their output discarded, in alternating rounds (N, default 7;
// each round starts with the next of the three); prints the medians and the
// ratio of the scan with the list to the scan without it (target 1.5 or
// less). The tool is the build's src/report/orvane-report.exe beside bench/.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "fleet_list.h"

namespace {

// The build's report tool, found from this program's place in the build.
std::wstring ReportExe() {
    std::wstring path(MAX_PATH * 4, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    for (int up = 0; up < 2; ++up) path.resize(path.rfind(L'\\'));  // less \bench\<name>.exe
    return path + L"\\src\\report\\orvane-report.exe";
}

bool WriteFileWhole(const std::wstring& path, const std::string& text) {
    const base::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) &&
           written == text.size();
}

// Seconds one run of the tool takes; negative when it cannot be started or
// does not end with status 0.
double TimedRun(const std::wstring& tool, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const base::UniqueFile nul(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit,
                                             OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = nul.get();
    startup.hStdError = nul.get();
    std::wstring command = L"\"" + tool + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const auto start = std::chrono::steady_clock::now();
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &process))
        return -1;
    const base::UniqueHandle processHandle(process.hProcess), thread(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    return status == 0 ? took.count() : -1;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int rounds = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wcscmp(argv[i], L"--rounds") == 0) rounds = std::max(1, _wtoi(argv[++i]));

    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder = std::wstring(temp) + L"OrvaneIgnoreListBench";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring fleetFile = folder + L"\\fleet.json";
    const std::wstring everythingFile = folder + L"\\everything.json";
    const bench::TFleetLists lists = bench::FleetLists();
    if (!WriteFileWhole(fleetFile, lists.Fleet) ||
        !WriteFileWhole(everythingFile, lists.Everything)) {
        std::printf("cannot write the lists in %ls\n", folder.c_str());
        return 1;
    }

    const std::wstring tool = ReportExe();
    const std::wstring arguments[] = {L"--all", L"--ignore-list \"" + fleetFile + L"\"",
                                      L"--ignore-list \"" + everythingFile + L"\""};
    std::vector<double> times[3];  // without a list, with it, read alone
    TimedRun(tool, arguments[0]);  // warm the caches
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < 3; ++k) {
            const int which = (round + k) % 3;
            const double took = TimedRun(tool, arguments[which]);
            if (took < 0) {
                std::printf("%ls %ls did not end with status 0\n", tool.c_str(),
                            arguments[which].c_str());
                return 1;
            }
            times[which].push_back(took);
        }
    ::DeleteFileW(fleetFile.c_str());
    ::DeleteFileW(everythingFile.c_str());
    ::RemoveDirectoryW(folder.c_str());

    const double without = Median(times[0]), with = Median(times[1]), alone = Median(times[2]);
    std::printf(
        "a list of %d keys and %d values: read alone (all three roots ignored) %.2f s; the scan "
        "without it %.2f s, with it %.2f s, ratio %.2f (target 1.5 or less; medians of %d "
        "alternating rounds, whole processes)\n",
        bench::kFleetKeys, bench::kFleetValues, alone, without, with, with / without, rounds);
    return 0;
}
