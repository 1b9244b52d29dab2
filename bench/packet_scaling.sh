#!/bin/bash
# How `pdfxmp sync` and `pdfxmp show` scale with the size and shape of the XMP packet. Each case
# is a one-page PDF made by make_scaling_pdf.py; each command runs RUNS times after a warm-up,
# and the figures are medians of the wall time, with the peak resident memory of the run.
#
# Cases: packets of ordinary shape (a long dc:subject bag) of about 5 KB, 100 KB, 1 MB and 8 MB,
# and three hostile shapes, each at about 1 MB, at about 8 MB and at the count named:
#   attrs   100,000 attributes on one description
#   elems   200,000 distinct sibling elements
#   shared  32,000 attributes sharing the local name CreateDate under prefixes of their own
# and, at about 1 MB and 8 MB, packets made mostly of long texts (thumbnails of 64 KB each).
# Printed per case: time per packet byte relative to the 5 KB case, peak memory and its ratio to
# the packet size; then, per shape, the per-byte time at 8 MB over that at 1 MB. Targets: that
# ratio at most 1.5 for every shape, `show` of the 32,000-attribute case under 1 s, and the peak
# of `sync` at 8 MB at most 10 times the packet. Not a test: run it by hand.
#
# Usage: bench/packet_scaling.sh [PDFXMP] [RUNS] [TIMEOUT]
#   PDFXMP   the program (default: build/ci/cli/pdfxmp, else build/dev/cli/pdfxmp)
#   RUNS     runs per command and case, at least 1 (default: 3)
#   TIMEOUT  seconds after which a run is given up and shown as "timeout" (default: 120)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
pdfxmp=${1:-}
if [ -z "$pdfxmp" ]; then
    pdfxmp=$root/build/ci/cli/pdfxmp
    [ -x "$pdfxmp" ] || pdfxmp=$root/build/dev/cli/pdfxmp
fi
runs=${2:-3}
limit=${3:-120}
[ "$runs" -ge 1 ] || runs=1
[ -x "$pdfxmp" ] || { echo "no program at $pdfxmp (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
command -v python3 > /dev/null || { echo "needs python3" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Runs the command once; prints "MS KIB" (wall milliseconds, peak resident KiB), or "timeout".
# Exit status 0 and 1 (findings) count as success.
measure() {
    start=$(date +%s%N)
    status=0
    timeout "$limit" /usr/bin/time -f %M -o "$work/mem" "$@" > /dev/null 2>&1 || status=$?
    end=$(date +%s%N)
    if [ "$status" -eq 124 ]; then
        echo timeout
        return
    fi
    [ "$status" -le 1 ] || { echo "failed ($status): $*" >&2; exit 2; }
    echo "$(( (end - start) / 1000 )) $(tail -n 1 "$work/mem")" |
        awk '{ printf "%.1f %d\n", $1 / 1000, $2 }'
}

# The median "MS KIB" of RUNS runs after a warm-up (peak memory of the median run's order:
# the largest peak seen, which is what a user must have), or "timeout".
median_of() {
    first=$(measure "$@")
    [ "$first" != timeout ] || { echo timeout; return; }
    : > "$work/runs"
    i=0
    while [ "$i" -lt "$runs" ]; do
        measure "$@" >> "$work/runs"
        i=$((i + 1))
    done
    sort -n "$work/runs" | awk '{ t[NR] = $1; if ($2 > m) m = $2 }
        END { if (NR % 2) mid = t[(NR + 1) / 2]; else mid = (t[NR / 2] + t[NR / 2 + 1]) / 2
              printf "%.1f %d\n", mid, m }'
}

# shape, count, label
cases="items 55 5K
items 1550 100K
items 16000 1M
items 128000 8M
attrs 45000 1M
attrs 360000 8M
attrs 100000 100000
elems 34000 1M
elems 270000 8M
elems 200000 200000
shared 14000 1M
shared 110000 8M
shared 32000 32000
thumbs 16 1M
thumbs 128 8M"

printf '%-7s %-7s %10s | %10s %8s %8s %9s %6s | %10s %8s %8s %9s\n' shape case bytes \
    "sync ms" "ns/B" "rel 5K" "peak MiB" "xpkt" "show ms" "ns/B" "rel 5K" "peak MiB"
: > "$work/table"
echo "$cases" | while read -r shape count label; do
    in=$work/$shape-$count.pdf
    bytes=$(python3 "$root/bench/make_scaling_pdf.py" "$shape" "$count" "$in")
    sync=$(median_of "$pdfxmp" sync "$in" -o "$work/out.pdf")
    show=$(median_of "$pdfxmp" show "$in")
    rm -f "$in" "$work/out.pdf"
    echo "$shape $label $bytes $sync | $show" >> "$work/table"
    awk -v shape="$shape" -v label="$label" -v bytes="$bytes" -v sync="$sync" -v show="$show" \
        -v base="$(awk '$2 == "5K" { print $3, $4, $7 }' "$work/table" | head -n 1)" '
        function cell(result, baseNs,    f, ns) {
            if (result == "timeout") { return sprintf("%10s %8s %8s %9s", "timeout", "-", "-", "-") }
            split(result, f, " ")
            ns = f[1] * 1e6 / bytes
            return sprintf("%10.1f %8.2f %8.3f %9.1f", f[1], ns, baseNs > 0 ? ns / baseNs : 1, f[2] / 1024)
        }
        BEGIN {
            split(base, b, " ")
            syncBase = b[1] > 0 && b[2] != "timeout" ? b[2] * 1e6 / b[1] : 0
            showBase = b[1] > 0 && b[3] != "" ? b[3] * 1e6 / b[1] : 0
            split(sync, s, " ")
            ratio = sync == "timeout" ? "-" : sprintf("%.1f", s[2] * 1024 / bytes)
            printf "%-7s %-7s %10d | %s %6s | %s\n", shape, label, bytes, cell(sync, syncBase), ratio, cell(show, showBase)
        }'
done
echo
# Per shape: per-byte time at 8 MB over that at 1 MB.
awk '
    { key = $1 " " $2; bytes[key] = $3; sync[key] = $4; show[key] = ($6 == "|") ? $7 : $6 }
    $4 == "timeout" { sync[key] = -1 }
    show[key] == "timeout" { show[key] = -1 }
    END {
        n = split("items attrs elems shared thumbs", shapes, " ")
        for (i = 1; i <= n; ++i) {
            a = shapes[i] " 1M"; b = shapes[i] " 8M"
            if (!(a in bytes) || !(b in bytes)) { continue }
            printf "%-7s per-byte time 8M / 1M:  sync %s  show %s  (target <= 1.5)\n", shapes[i],
                (sync[a] > 0 && sync[b] > 0) ? sprintf("%.2f", (sync[b] / bytes[b]) / (sync[a] / bytes[a])) : "-",
                (show[a] > 0 && show[b] > 0) ? sprintf("%.2f", (show[b] / bytes[b]) / (show[a] / bytes[a])) : "-"
        }
    }' "$work/table"
awk '$1 == "shared" && $2 == "32000" { printf "shared  32,000 attributes: show %s ms (target < 1000)\n", ($6 == "|") ? $7 : $6 }
     $2 == "8M" && $4 != "timeout" { printf "%-7s 8 MB packet: sync peak %.1f x the packet (target <= 10)\n", $1, $5 * 1024 / $3 }' "$work/table"
