#!/bin/sh
# Whole-process wall time of `pdfxmp sync IN -o OUT` against a plain `qpdf IN OUT` rewrite, on
# the benchmark inputs small, medium and large.pdf. Each pair of commands runs in turn (A B A B
# ...) after one warm-up run; the figures are medians, and the ratio is the median of the
# pairwise ratios. A second baseline, qpdf copying streams as stored (what pdfxmp's writer
# does), is the like-for-like floor. A second table times `pdfxmp show IN` against qpdf reading
# the catalog's metadata stream (`qpdf --show-object=N --filtered-stream-data IN`). Targets on
# medium and large: sync at most 0.90 x the copy as stored, show at most 1.10 x the read.
# Not a test: run it by hand. Without the inputs (../shared absent) it is skipped.
#
# Usage: bench/cli_vs_qpdf.sh [PDFXMP] [INPUT_DIR] [RUNS]
#   PDFXMP     the program (default: build/ci/cli/pdfxmp, else build/cli/pdfxmp)
#   INPUT_DIR  folder with small.pdf, medium.pdf, large.pdf (default: ../shared/bench-inputs)
#   RUNS       pairs per input, at least 5 (default: 7)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
pdfxmp=${1:-$root/build/ci/cli/pdfxmp}
[ -n "${1:-}" ] || [ -x "$pdfxmp" ] || pdfxmp=$root/build/cli/pdfxmp
inputs=${2:-$root/../shared/bench-inputs}
runs=${3:-7}
[ "$runs" -ge 5 ] || runs=5
[ -d "$inputs" ] || { echo "no benchmark inputs at $inputs: skipped"; exit 0; }
[ -x "$pdfxmp" ] || { echo "no program at $pdfxmp (build it first)" >&2; exit 2; }
command -v qpdf > /dev/null || { echo "qpdf is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Milliseconds (with fractions) that the command takes; its output goes nowhere. Exit status 1
# (findings shown) counts as success.
elapsed() {
    start=$(date +%s%N)
    status=0
    "$@" > /dev/null 2>&1 || status=$?
    [ "$status" -le 1 ] || { echo "failed: $*" >&2; exit 2; }
    end=$(date +%s%N)
    echo "$start $end" | awk '{ printf "%.2f\n", ($2 - $1) / 1000000 }'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-8s %12s %12s %8s %14s %8s\n' input "pdfxmp ms" "qpdf ms" ratio "qpdf-copy ms" ratio
for name in small medium large; do
    in=$inputs/$name.pdf
    [ -f "$in" ] || { echo "missing $in" >&2; exit 2; }
    out=$work/out.pdf
    elapsed "$pdfxmp" sync "$in" -o "$out" > /dev/null
    elapsed qpdf "$in" "$out" > /dev/null
    : > "$work/a"; : > "$work/b"; : > "$work/c"; : > "$work/ab"; : > "$work/ac"
    i=0
    while [ "$i" -lt "$runs" ]; do
        a=$(elapsed "$pdfxmp" sync "$in" -o "$out")
        b=$(elapsed qpdf "$in" "$out")
        c=$(elapsed qpdf --compress-streams=n --decode-level=none "$in" "$out")
        echo "$a" >> "$work/a"
        echo "$b" >> "$work/b"
        echo "$c" >> "$work/c"
        echo "$a $b" | awk '{ printf "%.4f\n", $1 / $2 }' >> "$work/ab"
        echo "$a $c" | awk '{ printf "%.4f\n", $1 / $2 }' >> "$work/ac"
        i=$((i + 1))
    done
    printf '%-8s %12s %12s %8s %14s %8s\n' "$name" "$(median < "$work/a")" "$(median < "$work/b")" \
        "$(median < "$work/ab")" "$(median < "$work/c")" "$(median < "$work/ac")"
done
echo "ratio = pdfxmp / qpdf, median of $runs paired runs; target: at most 0.90 x qpdf-copy on medium and large"
echo

# The object number of the catalog's /Metadata stream.
metadata_object() {
    catalog=$(qpdf --show-object=trailer "$1" | sed -n 's|.*/Root \([0-9]*\) [0-9]* R.*|\1|p')
    qpdf --show-object="$catalog" "$1" | sed -n 's|.*/Metadata \([0-9]*\) [0-9]* R.*|\1|p'
}

printf '%-8s %12s %16s %8s\n' input "show ms" "show-object ms" ratio
for name in small medium large; do
    in=$inputs/$name.pdf
    object=$(metadata_object "$in")
    [ -n "$object" ] || { echo "no catalog /Metadata in $in" >&2; exit 2; }
    elapsed "$pdfxmp" show "$in" > /dev/null
    elapsed qpdf --show-object="$object" --filtered-stream-data "$in" > /dev/null
    : > "$work/a"; : > "$work/b"; : > "$work/ab"
    i=0
    while [ "$i" -lt "$runs" ]; do
        a=$(elapsed "$pdfxmp" show "$in")
        b=$(elapsed qpdf --show-object="$object" --filtered-stream-data "$in")
        echo "$a" >> "$work/a"
        echo "$b" >> "$work/b"
        echo "$a $b" | awk '{ printf "%.4f\n", $1 / $2 }' >> "$work/ab"
        i=$((i + 1))
    done
    printf '%-8s %12s %16s %8s\n' "$name" "$(median < "$work/a")" "$(median < "$work/b")" \
        "$(median < "$work/ab")"
done
echo "ratio = pdfxmp show / qpdf --show-object, median of $runs paired runs; target: at most 1.10 on medium and large"
