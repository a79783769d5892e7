// TThrottledPump: the scan's event pump and the status line it paints.
//
// The scan calls Pump once for every string value it examines. With
// throttling on, a call runs the pending events only when enough time has
// passed since the last real pump: kPumpShare times that pump's own length,
// so that the window takes no more than a twentieth of the scan, but never
// less than kPumpInterval nor more than kMaxPumpGap milliseconds, so that a
// click on Stop is taken, and the window repainted, well within 100 ms (the
// longest wait plus a pump). Time spent in a modal loop inside a pump (a
// message box, the About box, a menu held open, the window being moved or
// sized) is not the pump's: it never lengthens the wait. Status texts are
// kept and painted at a real pump, at most once in kStatusInterval
// milliseconds while the text keeps changing (painting it costs more than
// an empty pump, and a text that changes faster cannot be read).
//
// Handing new rows to the list (and drawing them) costs far more than the
// events and the status line; a real pump does it only when kPumpShare
// times its last cost, and at least kRowsInterval milliseconds, have passed
// since, and at least once in kMaxRowsGap milliseconds, so that slow
// drawing slows the rows, never Stop.
//
// Every real pump also costs the display server and the window system work
// that the pump's own time does not show (under Wine on a loaded machine it
// is several times the pump's): hence the shortest waits are tens of
// milliseconds, not the fastest a window could draw.
//
// The clock, the event runner, the status painter and the row shower are
// given, so that the pump runs without a window. Errors: whatever they
// throw passes through; the pump's state is then as after a pump that ran
// no events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "win32/application.h"

namespace ui {

// Milliseconds from any fixed point.
using TClock = std::function<uint64_t()>;
// The system's tick count.
uint64_t SystemClock();

// When Throttle is off every call pumps and every status text is painted at
// once (the benchmark's comparison).
struct TPumpSettings {
    bool Throttle = true;
};
inline constexpr uint64_t kPumpShare = 19;        // the wait after a pump, in pump lengths
inline constexpr uint64_t kPumpInterval = 40;     // the shortest wait between pumps
inline constexpr uint64_t kMaxPumpGap = 60;       // the longest
inline constexpr uint64_t kRowsInterval = 500;    // the shortest between new rows on show
inline constexpr uint64_t kMaxRowsGap = 1000;     // the longest
inline constexpr uint64_t kStatusInterval = 250;  // the shortest between status paints in pumps

// What the pump did, for the benchmark: calls from the scan, real pumps,
// and pumps in which an event other than painting ran.
struct TPumpStats {
    size_t Calls = 0;
    size_t Pumps = 0;
    size_t EventsRan = 0;
    uint64_t PumpMilliseconds = 0;  // spent inside real pumps, modal loops left out
    size_t RowPumps = 0;            // real pumps that handed rows to the list
    uint64_t RowMilliseconds = 0;   // of PumpMilliseconds, handing rows to the list
};

class TThrottledPump final : public win32::IModalObserver {
public:
    // runEvents runs every pending event and says whether one other than
    // painting ran; paintStatus shows a text on the status line; showRows
    // hands the rows kept back to the list and draws them.
    TThrottledPump(TClock clock, std::function<bool()> runEvents,
                   std::function<void(const std::wstring&)> paintStatus,
                   std::function<void()> showRows);

    // A scan begins: the next call pumps, whatever came before.
    void Reset() noexcept;

    // Runs the pending events when it is time (always when not throttled);
    // true when an event other than painting ran.
    bool Pump();

    // Keeps the text for the next pump; not throttled, paints it at once.
    void SetStatusText(const std::wstring& text);
    // Paints the kept text now if it is not on show yet.
    void ShowStatus();
    const std::wstring& StatusText() const noexcept { return FStatusText; }

    // win32::IModalObserver: may nest.
    void EnterModal() override;
    void LeaveModal() override;

    void SetSettings(TPumpSettings settings) noexcept { FSettings = settings; }
    TPumpSettings Settings() const noexcept { return FSettings; }
    const TPumpStats& Stats() const noexcept { return FStats; }
    void ResetStats() noexcept { FStats = TPumpStats{}; }
    // How long the next call waits after the last pump, and the next rows
    // after the last rows shown.
    uint64_t Gap() const noexcept { return FGap; }
    uint64_t RowsGap() const noexcept { return FRowsGap; }

private:
    TClock FClock;
    std::function<bool()> FRunEvents;
    std::function<void(const std::wstring&)> FPaintStatus;
    std::function<void()> FShowRows;
    TPumpSettings FSettings;
    TPumpStats FStats;
    bool FPumped = false;  // since the last Reset
    uint64_t FLastPump = 0;
    uint64_t FGap = kPumpInterval;
    bool FStatusPainted = false;  // by a pump since the last Reset
    uint64_t FLastStatus = 0;
    bool FRowsShown = false;  // since the last Reset
    uint64_t FLastRows = 0;
    uint64_t FRowsGap = kRowsInterval;
    int FModalDepth = 0;
    uint64_t FModalStart = 0;
    uint64_t FModalTime = 0;  // in modal loops since the present pump began
    std::wstring FStatusText;
    bool FStatusShown = true;
};

}  // namespace ui
