#!/usr/bin/env bash
# Rows per kind of the standard and the thorough scan over the registry
# content from real Windows machines (tests/data/real-registry), imported as
# tests/real/import-real-registry.sh imports it, into a prefix of its own
# (build/kinds-real-prefix, or PREFIX; an import already there is used
# again). Runs the report tool (--json --all, then with --thorough) and
# prints one line per kind: the rows of each scan and of them the protected
# ones. Wine's own registry content is in the prefix too and counts.
#   scripts/kinds-real.sh [PREFIX]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$root/build/kinds-real-prefix}
[[ $prefix = /* ]] || prefix="$PWD/$prefix"  # Wine takes absolute paths only
report=$root/build/x86_64/src/report/orvane-report.exe
[ -f "$report" ] || "$root/scripts/build.sh" --programs
export WINEPREFIX=$prefix WINEDEBUG=-all
bash "$root/tests/real/import-real-registry.sh" "$prefix" "$root/tests/data/real-registry"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
reportwin="Z:${report//\//\\}"
for scan in standard thorough; do
  options=(--json --all)
  [ $scan = standard ] || options+=(--thorough)
  "$root/scripts/wine-exec" "$reportwin" "${options[@]}" >"$scratch/$scan.jsonl" 2>"$scratch/$scan.err" || {
    echo "The report tool failed ($scan scan): $(cat "$scratch/$scan.err")" >&2
    exit 1
  }
done
/usr/lib/wine/wineserver -w
python3 - "$scratch/standard.jsonl" "$scratch/thorough.jsonl" <<'PY'
import collections, json, sys
kinds = ["installer", "policy", "uninstall", "app-path", "startup", "shared-dll", "font",
         "mui-cache", "sound", "recent", "com", "type-library", "file-type", "settings"]
counts = []
for path in sys.argv[1:]:
    rows = collections.Counter()
    kept = collections.Counter()
    for line in open(path, encoding="utf-8"):
        row = json.loads(line)
        rows[row["kind"]] += 1
        kept[row["kind"]] += row["protected"]
    counts.append((rows, kept))
print("| kind | standard | thorough | protected (standard / thorough) |")
print("|---|---:|---:|---:|")
for kind in kinds + sorted(set(counts[1][0]) - set(kinds)):
    (s, sk), (t, tk) = counts
    print("| %s | %d | %d | %d / %d |" % (kind, s[kind], t[kind], sk[kind], tk[kind]))
(s, sk), (t, tk) = counts
print("| all | %d | %d | %d / %d |" % (sum(s.values()), sum(t.values()), sum(sk.values()), sum(tk.values())))
PY
