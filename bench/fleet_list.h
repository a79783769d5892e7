// An administrator's ignore list for a fleet, as large as one gets: 200,000
// keys and 100,000 values spread beside keys the scan walks (so that every
// question the scan asks of it lands among them), for the report tool's
// test (tests/report) and its benchmark (ignore_list_bench).
//
// Error model: builds text only; nothing fails.
#pragma once

#include <string>

namespace bench {

inline constexpr int kFleetKeys = 200000, kFleetValues = 100000;

struct TFleetLists {
    // The list, holding somewhere in the middle the key
    // HKCU\Software\OrvaneTest\ReportIgnore\Keys\Below and the value
    // "hidden" of ...\ReportIgnore\Keys (the report test's scratch key).
    std::string Fleet;
    // The same list that also ignores all three roots: the scan reads it
    // and then has nothing to walk.
    std::string Everything;
};

// Both lists as JSON, for the user the process runs as.
TFleetLists FleetLists();

}  // namespace bench
