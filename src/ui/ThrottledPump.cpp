/*
 * Lets a long job call in at every step while the window gets real work only now and then. A pump
 * that is due hands over rows, then paints the kept status text, then runs the events, and each of
 * the three waits from its own time stamp. Modal loops entered during the events report their
 * length, which is taken off before the next wait is worked out.
 */
#include "ui/ThrottledPump.h"

#include <algorithm>

namespace ui {

uint64_t SystemClock() { return ::GetTickCount64(); }

TThrottledPump::TThrottledPump(TClock clock, std::function<bool()> runEvents,
                               std::function<void(const std::wstring&)> paintStatus,
                               std::function<void()> showRows)
    : FClock(std::move(clock)),
      FRunEvents(std::move(runEvents)),
      FPaintStatus(std::move(paintStatus)),
      FShowRows(std::move(showRows)) {}

void TThrottledPump::Reset() noexcept {
    FPumped = false;
    FLastPump = 0;
    FGap = kPumpInterval;
    FStatusPainted = false;
    FLastStatus = 0;
    FRowsShown = false;
    FLastRows = 0;
    FRowsGap = kRowsInterval;
    FModalTime = 0;
}

bool TThrottledPump::Pump() {
    ++FStats.Calls;
    const uint64_t start = FClock();
    if (FSettings.Throttle && FPumped && start - FLastPump < FGap) return false;
    ++FStats.Pumps;
    FModalTime = 0;
    // Whatever happens in the events, the next wait is measured from here.
    FPumped = true;
    FLastPump = start;
    FGap = kPumpInterval;
    if (!FSettings.Throttle || !FRowsShown || start - FLastRows >= FRowsGap) {
        ++FStats.RowPumps;
        FShowRows();
        const uint64_t shown = FClock();
        FRowsShown = true;
        FLastRows = shown;
        // Handing over that took 30 ms sets a wait of 19 * 30 = 570 ms; 10 ms would give 190,
        // raised to 500.
        FRowsGap = std::clamp<uint64_t>(kPumpShare * (shown - start), kRowsInterval, kMaxRowsGap);
        FStats.PumpMilliseconds += shown - start;
        FStats.RowMilliseconds += shown - start;
    }
    const uint64_t eventsStart = FClock();
    if (!FStatusShown &&
        (!FSettings.Throttle || !FStatusPainted || eventsStart - FLastStatus >= kStatusInterval)) {
        ShowStatus();
        FStatusPainted = true;
        FLastStatus = eventsStart;
    }
    const bool ran = FRunEvents();
    if (ran) ++FStats.EventsRan;
    const uint64_t end = FClock();
    // The min keeps this unsigned subtraction from wrapping below zero.
    const uint64_t spent = end - eventsStart - std::min(FModalTime, end - eventsStart);
    FStats.PumpMilliseconds += spent;
    FLastPump = end;
    // 3 ms of events give 57; 2 ms give 38, raised to 40; 10 ms give 190, cut to 60.
    FGap = std::clamp<uint64_t>(kPumpShare * spent, kPumpInterval, kMaxPumpGap);
    return ran;
}

void TThrottledPump::SetStatusText(const std::wstring& text) {
    if (FSettings.Throttle && text == FStatusText) return;
    FStatusText = text;
    FStatusShown = false;
    if (!FSettings.Throttle) ShowStatus();
}

void TThrottledPump::ShowStatus() {
    if (FStatusShown) return;
    FPaintStatus(FStatusText);
    // Set only after the painter returns, so that a text whose painting threw is tried again.
    FStatusShown = true;
}

void TThrottledPump::EnterModal() {
    if (FModalDepth++ == 0) FModalStart = FClock();
}

void TThrottledPump::LeaveModal() {
    if (FModalDepth == 0) return;
    if (--FModalDepth == 0) FModalTime += FClock() - FModalStart;
}

}  // namespace ui
