#!/bin/sh
# Files per second of one `pdfxmp validate --json` run over every PDF of a corpus, pinned to one
# core: once in the corpus's own order (its folders group the files by part, so the mode rarely
# changes) and once shuffled (the mode changes from file to file). With a second program (a
# build of the main branch, say) both are timed in turn, run by run. Figures: the median of the
# runs. Not a test: run it by hand. Without the corpus (../shared absent) it is skipped.
#
# Usage: bench/validate_batch.sh [PDFXMP] [CORPUS_DIR] [RUNS] [BASE]
#   PDFXMP      the program (default: build/ci/cli/pdfxmp)
#   CORPUS_DIR  default ../shared/corpus
#   RUNS        at least 3 (default: 5)
#   BASE        another build of pdfxmp to compare with
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
pdfxmp=${1:-$root/build/ci/cli/pdfxmp}
corpus=${2:-$root/../shared/corpus}
runs=${3:-5}
base=${4:-}
[ "$runs" -ge 3 ] || runs=3
[ -d "$corpus" ] || { echo "no corpus at $corpus: skipped"; exit 0; }
[ -x "$pdfxmp" ] || { echo "no program at $pdfxmp (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
find "$corpus" -name '*.pdf' | sort > "$work/sorted"
# A fixed shuffle, the same for every run and program.
awk 'BEGIN { srand(28) } { print rand() "\t" $0 }' "$work/sorted" | sort -n | cut -f2- \
    > "$work/shuffled"
files=$(wc -l < "$work/sorted")
core=$(($(nproc) - 1))

# Milliseconds of one run over the list in $1; the report goes nowhere.
elapsed() {
    start=$(date +%s%N)
    tr '\n' '\0' < "$1" | xargs -0 taskset -c "$core" "$2" validate --json > /dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

printf '%-10s %-8s %10s %14s\n' order program ms files/s
for order in sorted shuffled; do
    : > "$work/pdfxmp"
    : > "$work/base"
    i=0
    while [ "$i" -lt "$runs" ]; do
        elapsed "$work/$order" "$pdfxmp" >> "$work/pdfxmp"
        [ -z "$base" ] || elapsed "$work/$order" "$base" >> "$work/base"
        i=$((i + 1))
    done
    for label in pdfxmp base; do
        [ -s "$work/$label" ] || continue
        ms=$(median < "$work/$label")
        printf '%-10s %-8s %10s %14s\n' "$order" "$label" "$ms" "$((files * 1000 / ms))"
    done
done
echo "$files files, one process per run on core $core, median of $runs runs; target: 4,500 files/s"
