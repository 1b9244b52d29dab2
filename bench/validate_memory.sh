#!/bin/sh
# Peak resident memory and wall time of `pdfxmp validate` on 8 MB packets of every shape
# make_scaling_pdf.py makes (an ordinary long bag, 360,000 attributes, 270,000 sibling
# elements, 110,000 attributes each under its own prefix, long thumbnails), as a multiple of the
# packet's size; with a second program (a build of the main branch, say) both run on each
# file, one after the other. Target: at most 15 times the packet for every shape. Not a test:
# run it by hand.
#
# Usage: bench/validate_memory.sh [PDFXMP] [BASE]
#   PDFXMP  the program (default: build/ci/cli/pdfxmp)
#   BASE    another build of pdfxmp to compare with
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
pdfxmp=${1:-$root/build/ci/cli/pdfxmp}
base=${2:-}
[ -x "$pdfxmp" ] || { echo "no program at $pdfxmp (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Prints "SECONDS MIB RATIO" of one validate run of $1 on $2, whose packet has $3 bytes.
measure() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$1" validate "$2" > /dev/null 2>&1 || true
    tail -n 1 "$work/time" | awk -v b="$3" '{ printf "%8.2f %9.1f %7.1f", $1, $2 / 1024, $2 * 1024 / b }'
}

printf '%-7s %9s | %8s %9s %7s' shape bytes "s" "peak MiB" "xpkt"
[ -z "$base" ] || printf ' | %8s %9s %7s' "base s" "peak MiB" "xpkt"
printf '\n'
for case in "items 128000" "attrs 360000" "elems 270000" "shared 110000" "thumbs 128"; do
    set -- $case
    in=$work/$1.pdf
    bytes=$(python3 "$root/bench/make_scaling_pdf.py" "$1" "$2" "$in")
    printf '%-7s %9d | %s' "$1" "$bytes" "$(measure "$pdfxmp" "$in" "$bytes")"
    [ -z "$base" ] || printf ' | %s' "$(measure "$base" "$in" "$bytes")"
    printf '\n'
    rm -f "$in"
done
