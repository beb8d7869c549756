#!/usr/bin/env bash
# Counts the instructions of one probe's measured regions under callgrind:
# the figure to compare two builds by, beside their times, on machines where
# wall-clock ratios swing. Prints the median over the measured regions, the
# last one (a probe that measures one thing after its set-up) and all of them.
#
#   bash bench/instructions.sh [--bench PATH] PROBE ARGS...
#   e.g. bash bench/instructions.sh drag /tmp/calivern-bench/gray4096.png 0 circle 20
#
# The images are those calivern_bench makes (--data, /tmp/calivern-bench by
# default); run it once (e.g. --only B9 --runs 1) before.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BENCH="$ROOT/build-bench/bench/calivern_bench"
if [ "${1:-}" = "--bench" ]; then
    BENCH="$2"
    shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--bench PATH] PROBE ARGS..." >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$OUT/cg.out" "$BENCH" --probe "$@" >"$OUT/samples" 2>"$OUT/log" \
    || { cat "$OUT/log" >&2; exit 1; }

# One dump a measured region; its "summary:" line holds the instructions.
python3 - "$OUT" <<'PY'
import glob, os, statistics, sys
counts = []
# In the order measured: the dumps are numbered.
paths = sorted(glob.glob(os.path.join(sys.argv[1], "cg.out.*")), key=lambda p: int(p.rsplit(".", 1)[1]))
for path in paths:
    with open(path) as f:
        for line in f:
            if line.startswith("summary:"):
                counts.append(int(line.split()[1]))
                break
if not counts:
    sys.exit("no measured region was counted")
last = counts[-1]
ordered = sorted(counts)
print(f"instructions {statistics.median(ordered):.0f} regions {len(ordered)} "
      f"last {last} all {' '.join(map(str, counts))}")
PY
