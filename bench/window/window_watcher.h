// What the window benchmarks share: a thread that sends the window a message
// over and over and keeps the longest wait for its answer, and the process's
// private bytes.
//
// Error model: nothing here fails; a window that is gone answers at once.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace bench {

// The process's committed private memory (what Wine reports as the page
// file's share), or its working set where that reads as nothing.
inline size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage != 0 ? counters.PagefileUsage : counters.WorkingSetSize;
}

// Sends the window WM_NULL every 20 ms (SendMessageTimeout) and keeps the
// longest wait for its answer and the highest private bytes seen, for the
// phase it is in.
class TWatcher {
public:
    explicit TWatcher(HWND window) : FWindow(window), FThread([this] { Run(); }) {}
    ~TWatcher() {
        FDone = true;
        FThread.join();
    }
    // Starts a phase: its figures from now on.
    void Phase() {
        FLongest = 0;
        FPhaseStart = ::GetTickCount64();
        FLongestAt = FPhaseStart.load();
        FPeak = PrivateBytes();
    }
    double LongestWait() const { return FLongest / 1000.0; }
    // Seconds into the phase when the longest wait began.
    double LongestWaitAt() const { return (FLongestAt - FPhaseStart) / 1000.0; }
    size_t Peak() const { return std::max<size_t>(FPeak, PrivateBytes()); }

private:
    void Run() {
        while (!FDone) {
            const ULONGLONG start = ::GetTickCount64();
            DWORD_PTR answer = 0;
            ::SendMessageTimeoutW(FWindow, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &answer);
            const ULONGLONG waited = ::GetTickCount64() - start;
            if (start >= FPhaseStart && waited > FLongest) {  // begun in this phase
                FLongest = waited;
                FLongestAt = start;
            }
            const size_t now = PrivateBytes();
            if (now > FPeak) FPeak = now;
            ::Sleep(20);
        }
    }

    HWND FWindow;
    std::atomic<bool> FDone{false};
    std::atomic<ULONGLONG> FLongest{0};
    std::atomic<ULONGLONG> FPhaseStart{0}, FLongestAt{0};
    std::atomic<size_t> FPeak{0};
    std::thread FThread;
};

}  // namespace bench
