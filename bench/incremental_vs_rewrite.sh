#!/bin/sh
# Whole-process wall time of an incremental `pdfxmp sync` on large.pdf, paired with:
#   rewrite   `pdfxmp sync IN -o OUT`, the full rewrite through qpdf
#   floor     `qpdf --show-object=4 --filtered-stream-data IN`, reading the packet (object 4 is
#             large.pdf's catalog /Metadata): the least any tool that parses the file can do
#   exiftool  `exiftool -o OUT -Title=... -XMP-dc:Title=... IN`, which appends an update too
# The incremental sync is timed both ways: `-o OUT` (a copy of the input plus the update) and
# `--in-place` (the update appended to a fresh copy, made and flushed outside the timing). Each
# round runs every command once, in turn, after one warm-up round; outputs are removed outside
# the timing.
# Printed: median milliseconds of each, and the median of the per-round ratios. Not a test: run
# it by hand.
#
# Usage: bench/incremental_vs_rewrite.sh [PDFXMP] [INPUT] [ROUNDS]
#   PDFXMP  the program (default: build/ci/cli/pdfxmp)
#   INPUT   default ../shared/bench-inputs/large.pdf; without it the benchmark is skipped
#   ROUNDS  at least 5 (default: 11)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
pdfxmp=${1:-$root/build/ci/cli/pdfxmp}
in=${2:-$root/../shared/bench-inputs/large.pdf}
rounds=${3:-11}
[ "$rounds" -ge 5 ] || rounds=5
if [ ! -f "$in" ]; then
    echo "skipped: no benchmark input at $in"
    exit 0
fi
[ -x "$pdfxmp" ] || { echo "no program at $pdfxmp (build it first)" >&2; exit 2; }
command -v qpdf > /dev/null || { echo "qpdf is not installed" >&2; exit 2; }
have_exiftool=1
command -v exiftool > /dev/null || have_exiftool=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
out=$work/out.pdf
copy=$work/copy.pdf

# Milliseconds (with fractions) that the command takes; its output goes nowhere.
elapsed() {
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 2; }
    end=$(date +%s%N)
    echo "$start $end" | awk '{ printf "%.2f\n", ($2 - $1) / 1000000 }'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

round() {
    rm -f "$out"
    inc=$(elapsed "$pdfxmp" sync --incremental "$in" -o "$out")
    # The fresh copy is flushed outside the timing: the in-place run then pays for its own
    # update only, as on a file that has been on disk for a while (else its flush also writes
    # out the 20 MB the copy left in the page cache).
    cp "$in" "$copy"
    sync "$copy"
    inplace=$(elapsed "$pdfxmp" sync --incremental --in-place "$copy")
    rm -f "$out"
    full=$(elapsed "$pdfxmp" sync "$in" -o "$out")
    floor=$(elapsed qpdf --show-object=4 --filtered-stream-data "$in")
    exif=0
    if [ "$have_exiftool" = 1 ]; then
        rm -f "$out"
        exif=$(elapsed exiftool -o "$out" -Title=NewTitle -XMP-dc:Title=NewTitle "$in")
    fi
    echo "$inc $inplace $full $floor $exif"
}

round > /dev/null
i=0
: > "$work/rounds"
while [ "$i" -lt "$rounds" ]; do
    round >> "$work/rounds"
    i=$((i + 1))
done

col() {
    awk "{ print $1 }" "$work/rounds" | median
}

echo "input: $in ($rounds rounds, medians)"
printf '%-34s %10s\n' "command" "ms"
printf '%-34s %10s\n' "incremental sync -o" "$(col '$1')"
printf '%-34s %10s\n' "incremental sync --in-place" "$(col '$2')"
printf '%-34s %10s\n' "full rewrite sync -o" "$(col '$3')"
printf '%-34s %10s\n' "qpdf --show-object (read floor)" "$(col '$4')"
[ "$have_exiftool" = 1 ] && printf '%-34s %10s\n' "exiftool title write" "$(col '$5')"
echo "ratios (median of the per-round ratios)      -o    --in-place"
printf '%-40s %8s %8s\n' "full rewrite / incremental" "$(col '$3 / $1')" "$(col '$3 / $2')"
printf '%-40s %8s %8s\n' "incremental / read floor" "$(col '$1 / $4')" "$(col '$2 / $4')"
[ "$have_exiftool" = 1 ] &&
    printf '%-40s %8s %8s\n' "exiftool / incremental" "$(col '$5 / $1')" "$(col '$5 / $2')"
exit 0
