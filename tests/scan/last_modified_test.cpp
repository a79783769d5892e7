/*
 * Checks the text made from a FILETIME: month, day and year, then a 12-hour clock with AM or PM,
 * joined by the caller's separators. Each row builds its time through At or gives raw FILETIME
 * halves, and the loop compares narrowed texts.
 */
#include "scan/last_modified.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"

using test_support::Narrow;

namespace {

FILETIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second = 0,
            WORD milliseconds = 0) {
    // The 0 is the day of the week, which SystemTimeToFileTime ignores. No time zone is applied,
    // so 15:05 goes in and the table expects 03:05PM.
    SYSTEMTIME st{year, month, 0, day, hour, minute, second, milliseconds};
    FILETIME ft{};
    EXPECT_TRUE(::SystemTimeToFileTime(&st, &ft));
    return ft;
}

TEST(FormatLastModified, Table) {
    const scan::TDateSeparators usual;  // "/" and ":"
    struct TCase {
        const char* What;
        FILETIME Time;
        scan::TDateSeparators Separators;
        std::wstring Text;
    };
    // Hour 0 and hour 12 both print as 12, and 13 becomes 01. The last row exceeds what
    // FileTimeToSystemTime accepts (below 0x8000000000000000), so it must fall back to the text of
    // time zero.
    const std::vector<TCase> cases = {
        {"afternoon", At(1999, 7, 4, 15, 5), usual, L"07/04/1999 03:05PM"},
        {"zero time", FILETIME{0, 0}, usual, L"01/01/1601 12:00AM"},
        {"midnight shows as 12", At(2000, 1, 1, 0, 0), usual, L"01/01/2000 12:00AM"},
        {"just after midnight", At(2000, 1, 1, 0, 59), usual, L"01/01/2000 12:59AM"},
        {"last minute of the morning", At(2004, 2, 29, 11, 59), usual, L"02/29/2004 11:59AM"},
        {"noon", At(2010, 6, 15, 12, 0), usual, L"06/15/2010 12:00PM"},
        {"one in the afternoon", At(2010, 6, 15, 13, 0), usual, L"06/15/2010 01:00PM"},
        {"last minute of the day", At(2026, 12, 31, 23, 59), usual, L"12/31/2026 11:59PM"},
        {"seconds are cut, not rounded", At(1999, 7, 4, 15, 5, 59, 999), usual,
         L"07/04/1999 03:05PM"},
        {"dots for dates", At(1999, 7, 4, 15, 5), {L".", L":"}, L"07.04.1999 03:05PM"},
        {"dashes and dots", At(1999, 7, 4, 9, 7), {L"-", L"."}, L"07-04-1999 09.07AM"},
        {"separators of two characters",
         At(1999, 7, 4, 9, 7),
         {L". ", L"h"},
         L"07. 04. 1999 09h07AM"},
        {"beyond any calendar date: the zero time", FILETIME{0xFFFFFFFF, 0xFFFFFFFF}, usual,
         L"01/01/1601 12:00AM"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Narrow(scan::FormatLastModified(c.Time, c.Separators)), Narrow(c.Text));
    }
}

}  // namespace
