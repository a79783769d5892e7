// orvane-bare-walk: the bare walk as a program of its own, so that
// scripts/bench.sh can time it against the report tool, whole process
// against whole process. Prints what it walked. With --once it walks each
// key once: without HKEY_USERS\<SID> and <SID>_Classes.
#include <cstdio>
#include <cwchar>

#include "bare_walk.h"

int wmain(int argc, wchar_t** argv) {
    const bool once = argc > 1 && std::wcscmp(argv[1], L"--once") == 0;
    if (argc > 2 || (argc == 2 && !once)) {
        std::fprintf(stderr, "usage: orvane-bare-walk [--once]\n");
        return 2;
    }
    const bench::TWalkCounts counts =
        bench::BareWalk(scan::SystemRegistryApi(),
                        once ? bench::TWalkKind::wkEachKeyOnce : bench::TWalkKind::wkFull);
    std::printf("%zu keys, %zu values, %zu bytes of data\n", counts.Keys, counts.Values,
                counts.Bytes);
    return 0;
}
