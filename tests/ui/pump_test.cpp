// The scan's throttled event pump on a clock of its own: when it pumps, how
// long it waits after a pump, what a modal loop inside a pump does to that
// wait, and when the status line is painted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/ThrottledPump.h"

namespace {

// Drives the scan's pump on a hand-set clock, so waits are exact counts of milliseconds and no
// test sleeps. The pump reads its time from the field now and calls back into the fixture, which
// records pumps, painted texts and the times rows were shown. Time moves only when a test, an
// event handler or the cost of showing rows adds to it. The tests set what the next pump costs,
// call WaitForPump to make that pump happen, then call it again to measure the wait that cost led
// to.
class ThrottledPumpTest : public ::testing::Test {
protected:
    uint64_t now = 1000;
    // What the next real pump does: it runs this, then returns `ran`.
    std::function<void()> events = [] {};
    bool ran = true;
    int pumps = 0;
    std::vector<std::wstring> painted;
    uint64_t rowsCost = 0;  // milliseconds that handing rows to the list takes
    std::vector<uint64_t> rowsShownAt;
    // Declared after the fields its callbacks use, so those fields are built before it and
    // destroyed after it. The callbacks are, in order, the clock, the event pump, the status
    // painter and the showing of rows.
    ui::TThrottledPump pump{[this] { return now; },
                            [this] {
                                ++pumps;
                                events();
                                return ran;
                            },
                            [this](const std::wstring& text) { painted.push_back(text); },
                            [this] {
                                // The time is noted before the cost is added, so the distance
                                // between two entries holds the first showing's cost as well as
                                // the gap after it.
                                rowsShownAt.push_back(now);
                                now += rowsCost;
                            }};

    // Calls the pump every millisecond until it pumps; the milliseconds it
    // waited before the call that pumped.
    uint64_t WaitForPump() {
        const uint64_t from = now;
        const int before = pumps;
        for (int i = 0; i < 100000; ++i) {
            // Taken before the call because the events and rows inside Pump may move the clock.
            // The result is then the wait alone, and the next call starts counting from the end of
            // this pump.
            const uint64_t at = now;
            pump.Pump();
            if (pumps != before) return at - from;
            ++now;
        }
        ADD_FAILURE() << "no pump in 100 s";
        return now - from;
    }
};

// Each case makes one pump of a known length and measures the wait after it. With 3 ms the wait is
// 19 * 3 = 57; with 2 ms the product, 38, is raised to kPumpInterval, and with 4 ms the product,
// 76, is cut to kMaxPumpGap.
TEST_F(ThrottledPumpTest, TheWaitIsNineteenTimesThePumpWithinItsBounds) {
    struct TCase {
        uint64_t PumpLength;  // milliseconds the events take
        uint64_t Wait;        // milliseconds to the next pump
        const char* Why;
    };
    const TCase cases[] = {
        {0, ui::kPumpInterval, "an empty pump: the shortest wait"},
        {2, ui::kPumpInterval, "38 ms is below the shortest wait"},
        {3, 57, "nineteen times the pump"},
        {4, ui::kMaxPumpGap, "76 ms is above the longest wait"},
        {2000, ui::kMaxPumpGap, "a very slow pump still waits no longer than the cap"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        pump.Reset();
        events = [&] { now += c.PumpLength; };
        EXPECT_EQ(WaitForPump(), 0u) << "the first call of a scan pumps";
        // The pump that ends the measured wait costs nothing, so the gap falls back to the
        // shortest. The old handler also holds a reference to this case and must not run after it.
        events = [] {};
        EXPECT_EQ(WaitForPump(), c.Wait);
        EXPECT_EQ(pump.Gap(), ui::kPumpInterval) << "the empty pump sets the shortest wait again";
    }
}

TEST_F(ThrottledPumpTest, AModalLoopInsideAPumpIsNotPumpTime) {
    struct TCase {
        std::function<void(ui::TThrottledPump&, uint64_t&)> Events;
        uint64_t Wait;
        uint64_t PumpTime;  // as the statistics count it
        const char* Why;
    };
    const TCase cases[] = {
        {[](ui::TThrottledPump& p, uint64_t& t) {
             p.EnterModal();
             t += 60000;  // the About box open for a minute
             p.LeaveModal();
         },
         ui::kPumpInterval, 0, "a minute in a modal loop"},
        {[](ui::TThrottledPump& p, uint64_t& t) {
             t += 2;
             p.EnterModal();
             t += 5000;
             // The inner LeaveModal must not end the outer loop: the 5000 ms after it are still
             // modal. Only the 2 ms before the first EnterModal and the 1 ms after the last
             // LeaveModal count, so the wait is 19 * 3 = 57.
             p.EnterModal();  // an error box over a menu
             t += 5000;
             p.LeaveModal();
             t += 5000;
             p.LeaveModal();
             t += 1;
         },
         57, 3, "nested loops: only the 3 ms outside them count"},
        {[](ui::TThrottledPump& p, uint64_t& t) {
             p.EnterModal();
             t += 100;
             p.LeaveModal();
             p.EnterModal();
             t += 100;
             p.LeaveModal();
             t += 3;
         },
         57, 3, "two loops one after the other: nineteen times the 3 ms"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        pump.Reset();
        // The statistics are cleared for each case, so PumpMilliseconds below holds the time of
        // this case's pump alone.
        pump.ResetStats();
        events = [&] { c.Events(pump, now); };
        EXPECT_EQ(WaitForPump(), 0u);
        EXPECT_EQ(pump.Stats().PumpMilliseconds, c.PumpTime);
        events = [] {};
        EXPECT_EQ(WaitForPump(), c.Wait) << "a click on Stop is taken within the wait";
    }
    {
        SCOPED_TRACE("a modal loop outside any pump changes nothing");
        pump.EnterModal();
        now += 10000;
        pump.LeaveModal();
        EXPECT_EQ(WaitForPump(), 0u) << "the wait since the last pump is long over";
        EXPECT_EQ(WaitForPump(), ui::kPumpInterval);
    }
}

TEST_F(ThrottledPumpTest, SlowRowsComeMoreRarelyWhileEventsKeepTheirPace) {
    struct TCase {
        uint64_t RowsCost;
        uint64_t RowsGap;  // milliseconds from the end of one showing of rows to the next
        const char* Why;
    };
    const TCase cases[] = {
        {0, ui::kRowsInterval, "free rows come at the shortest rows interval"},
        {30, 570, "nineteen times their cost"},
        {60, ui::kMaxRowsGap, "never longer apart than the cap"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        pump.Reset();
        rowsCost = c.RowsCost;
        rowsShownAt.clear();
        EXPECT_EQ(WaitForPump(), 0u);
        ASSERT_EQ(rowsShownAt.size(), 1u) << "the first pump of a scan shows the rows";
        // From here each pump takes 1 ms. Nineteen times that is below kPumpInterval, so events
        // alone keep the shortest wait while the rows follow their own gap.
        events = [&] { now += 1; };
        uint64_t longestWait = 0;
        while (rowsShownAt.size() < 3) longestWait = std::max(longestWait, WaitForPump());
        // The next pump after the gap shows them; pumps come every 41 ms.
        EXPECT_GE(rowsShownAt[2] - rowsShownAt[1], c.RowsCost + c.RowsGap);
        // Rows are shown only inside a pump, so they may come late by up to one pump wait and its
        // 1 ms of events. For a cost of 30 the starts lie at least 30 + 570 = 600 ms apart.
        EXPECT_LE(rowsShownAt[2] - rowsShownAt[1], c.RowsCost + c.RowsGap + ui::kPumpInterval + 1);
        EXPECT_LE(longestWait, ui::kMaxPumpGap) << "events still run within the cap: Stop is taken";
        events = [] {};
    }
}

TEST_F(ThrottledPumpTest, EachScanStartsAfresh) {
    events = [&] { now += 3; };
    EXPECT_EQ(WaitForPump(), 0u);
    EXPECT_EQ(pump.Gap(), 57u);
    // Without the reset the next pump would come only after the 57 ms gap left by the 3 ms pump.
    pump.Reset();  // the next scan
    EXPECT_EQ(WaitForPump(), 0u) << "pumps at its first call";
}

TEST_F(ThrottledPumpTest, TheStatusLineIsPaintedAtThePump) {
    EXPECT_EQ(WaitForPump(), 0u);
    pump.SetStatusText(L"Analyzing: A");
    pump.SetStatusText(L"Analyzing: B");
    EXPECT_TRUE(painted.empty()) << "nothing is painted between pumps";
    EXPECT_FALSE(pump.Pump()) << "called again at once: no pump";
    WaitForPump();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], L"Analyzing: B") << "only the last text";
    pump.SetStatusText(L"Analyzing: B");
    WaitForPump();
    EXPECT_EQ(painted.size(), 1u) << "the same text is not painted again";
    pump.SetStatusText(L"Number of invalid references: 0");
    pump.ShowStatus();
    EXPECT_EQ(painted.back(), L"Number of invalid references: 0")
        << "shown on demand, before a box";

    pump.Reset();
    {
        SCOPED_TRACE("a text that changes at every pump is painted once in the status interval");
        std::vector<uint64_t> paintedAt;
        const uint64_t from = now;
        for (int i = 0; i < 200; ++i) {
            // A new text each time, so that a skipped painting can come only from the status
            // interval and not from the text being unchanged.
            pump.SetStatusText(L"Analyzing: " + std::to_wstring(i));
            const size_t before = painted.size();
            WaitForPump();
            if (painted.size() != before) paintedAt.push_back(now);
        }
        ASSERT_GE(paintedAt.size(), 3u);
        EXPECT_EQ(paintedAt[0], from) << "the first pump of a scan paints";
        for (size_t i = 1; i < paintedAt.size(); ++i) {
            EXPECT_GE(paintedAt[i] - paintedAt[i - 1], ui::kStatusInterval);
            EXPECT_LE(paintedAt[i] - paintedAt[i - 1], ui::kStatusInterval + ui::kPumpInterval + 1);
        }
        // The last text may still be waiting for the status interval; ShowStatus paints it without
        // a pump.
        pump.ShowStatus();
        EXPECT_EQ(painted.back(), L"Analyzing: 199") << "the last text is shown on demand";
    }

    pump.SetSettings(ui::TPumpSettings{false});
    pump.SetStatusText(L"Analyzing: C");
    EXPECT_EQ(painted.back(), L"Analyzing: C") << "not throttled: painted at once";
    pump.ResetStats();
    // The callback still runs and counts as a pump, but reports that no events ran. Pump passes
    // that answer on, so its false does not by itself mean that the call was throttled.
    ran = false;
    EXPECT_FALSE(pump.Pump());
    ran = true;
    EXPECT_TRUE(pump.Pump());
    EXPECT_EQ(pump.Stats().Calls, 2u);
    EXPECT_EQ(pump.Stats().Pumps, 2u) << "not throttled: every call pumps";
    EXPECT_EQ(pump.Stats().EventsRan, 1u) << "counts the pumps in which events ran";
}

}  // namespace
