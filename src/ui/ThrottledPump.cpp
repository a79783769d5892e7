#include "ui/ThrottledPump.h"

#include <algorithm>

namespace ui {

uint64_t SystemClock() { return ::GetTickCount64(); }

TThrottledPump::TThrottledPump(TClock clock, std::function<bool()> runEvents,
                               std::function<void(const std::wstring&)> paintStatus,
                               std::function<void()> showRows)
    : clock_(std::move(clock)),
      runEvents_(std::move(runEvents)),
      paintStatus_(std::move(paintStatus)),
      showRows_(std::move(showRows)) {}

void TThrottledPump::Reset() noexcept {
    pumped_ = false;
    lastPump_ = 0;
    gap_ = kPumpInterval;
    statusPainted_ = false;
    lastStatus_ = 0;
    rowsShown_ = false;
    lastRows_ = 0;
    rowsGap_ = kRowsInterval;
    modalTime_ = 0;
}

bool TThrottledPump::Pump() {
    ++stats_.Calls;
    const uint64_t start = clock_();
    if (settings_.Throttle && pumped_ && start - lastPump_ < gap_) return false;
    ++stats_.Pumps;
    modalTime_ = 0;
    // Whatever happens in the events, the next wait is measured from here.
    pumped_ = true;
    lastPump_ = start;
    gap_ = kPumpInterval;
    if (!settings_.Throttle || !rowsShown_ || start - lastRows_ >= rowsGap_) {
        ++stats_.RowPumps;
        showRows_();
        const uint64_t shown = clock_();
        rowsShown_ = true;
        lastRows_ = shown;
        rowsGap_ = std::clamp<uint64_t>(kPumpShare * (shown - start), kRowsInterval, kMaxRowsGap);
        stats_.PumpMilliseconds += shown - start;
        stats_.RowMilliseconds += shown - start;
    }
    const uint64_t eventsStart = clock_();
    if (!statusShown_ &&
        (!settings_.Throttle || !statusPainted_ || eventsStart - lastStatus_ >= kStatusInterval)) {
        ShowStatus();
        statusPainted_ = true;
        lastStatus_ = eventsStart;
    }
    const bool ran = runEvents_();
    if (ran) ++stats_.EventsRan;
    const uint64_t end = clock_();
    const uint64_t spent = end - eventsStart - std::min(modalTime_, end - eventsStart);
    stats_.PumpMilliseconds += spent;
    lastPump_ = end;
    gap_ = std::clamp<uint64_t>(kPumpShare * spent, kPumpInterval, kMaxPumpGap);
    return ran;
}

void TThrottledPump::SetStatusText(const std::wstring& text) {
    if (settings_.Throttle && text == statusText_) return;
    statusText_ = text;
    statusShown_ = false;
    if (!settings_.Throttle) ShowStatus();
}

void TThrottledPump::ShowStatus() {
    if (statusShown_) return;
    paintStatus_(statusText_);
    statusShown_ = true;
}

void TThrottledPump::EnterModal() {
    if (modalDepth_++ == 0) modalStart_ = clock_();
}

void TThrottledPump::LeaveModal() {
    if (modalDepth_ == 0) return;
    if (--modalDepth_ == 0) modalTime_ += clock_() - modalStart_;
}

}  // namespace ui
