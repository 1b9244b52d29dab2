#!/bin/bash
# How `pdfxmp fix` scales with the number of findings: a dc:title of COUNT language items gives
# a finding per item, and fix merges the findings of its two validations. Each case runs RUNS
# times; printed are the median wall time, the time per item relative to the smallest case,
# and the ratio of the largest case's per-item time to the smallest's. Target: that ratio at
# most 1.5 (linear). Not a test: run it by hand.
#
# Usage: bench/fix_findings.sh [PDFXMP] [RUNS]
#   PDFXMP   the program (default: build/ci/cli/pdfxmp, else build/dev/cli/pdfxmp)
#   RUNS     runs per case, at least 1 (default: 3)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
pdfxmp=${1:-}
if [ -z "$pdfxmp" ]; then
    pdfxmp=$root/build/ci/cli/pdfxmp
    [ -x "$pdfxmp" ] || pdfxmp=$root/build/dev/cli/pdfxmp
fi
runs=${2:-3}
[ "$runs" -ge 1 ] || runs=1
[ -x "$pdfxmp" ] || { echo "no program at $pdfxmp (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The median wall milliseconds of RUNS runs of fix on $1.
median_ms() {
    : > "$work/times"
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        status=0
        "$pdfxmp" fix "$1" --mode 2b -o "$work/out.pdf" > /dev/null 2>&1 || status=$?
        end=$(date +%s%N)
        [ "$status" -le 1 ] || { echo "fix failed ($status) on $1" >&2; exit 2; }
        echo $(( (end - start) / 1000000 )) >> "$work/times"
    done
    sort -n "$work/times" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

printf '%8s %10s %12s\n' items ms per-item
first=""
last=""
for count in 2500 10000 40000; do
    python3 "$root/bench/make_scaling_pdf.py" langs "$count" "$work/in.pdf" > /dev/null
    ms=$(median_ms "$work/in.pdf")
    per=$(awk -v ms="$ms" -v n="$count" 'BEGIN { printf "%.4f", ms / n }')
    [ -n "$first" ] || first=$per
    last=$per
    printf '%8d %10d %12s\n' "$count" "$ms" "$(awk -v p="$per" -v f="$first" 'BEGIN { printf "%.2fx", p / f }')"
done
awk -v l="$last" -v f="$first" 'BEGIN { printf "per-item time, 40000 over 2500: %.2f (target <= 1.5)\n", l / f }'
