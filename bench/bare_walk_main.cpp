// orvane-bare-walk: the bare walk as a program of its own, so that
// scripts/bench.sh can time it against the report tool, whole process
// against whole process. Prints what it walked.
#include <cstdio>

#include "bare_walk.h"

int wmain() {
    const bench::TWalkCounts counts = bench::BareWalk(scan::SystemRegistryApi());
    std::printf("%zu keys, %zu values, %zu bytes of data\n", counts.Keys, counts.Values,
                counts.Bytes);
    return 0;
}
