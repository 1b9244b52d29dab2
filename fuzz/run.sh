#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60) from the seed corpus made
# from tests/data, with the token dictionary fuzz/xmp.dict for the targets that read XMP or /Info
# text. A crash, sanitizer report or broken property stops with the input saved under
# build/fuzz/findings/. Prints each target's executions per second.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]   (targets: packet validate info decode)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(packet validate info decode)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

work=build/fuzz/run
rm -rf "$work"
mkdir -p "$work" build/fuzz/findings
python3 fuzz/make-corpus.py "$work/seeds"

# Two frames of allocation stack per block: recording the full stack of every allocation was a
# sixth of each execution. A finding replayed by hand (the binary and the saved input, without
# these options) shows the full stacks.
# A quarantine of 32 MB instead of 256: a freed block is still held back for many executions'
# worth of allocations (one execution frees well under a megabyte on these inputs, a few on the
# largest), so a use after free within an execution, or in the next one through the caches the
# targets keep, is still caught; with the default, every allocation touched memory not used for
# a long time, and the page faults and cache misses were a tenth of each execution.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:malloc_context_size=2:quarantine_size_mb=32"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export PDFXMP_RESOURCES="$PWD/resources"
for target in "${targets[@]}"; do
    echo "== fuzz $target for ${seconds}s"
    mkdir -p "$work/corpus/$target"
    log="$work/$target.log"
    dict=()
    if [ "$target" != decode ]; then
        dict=(-dict=fuzz/xmp.dict)
    fi
    # The info target reads at most 2 + 8 * 256 bytes (two bytes of choices, then a length byte
    # and up to 255 bytes for each of the eight keys) and ignores the rest: longer inputs only
    # spend mutations on bytes no code reads. The others take any packet up to 64 KB.
    max_len=65536
    if [ "$target" = info ]; then
        max_len=2050
    fi
    if ! build/fuzz/fuzz/pdfxmp_fuzz_"$target" "${dict[@]}" -max_total_time="$seconds" -max_len="$max_len" \
        -rss_limit_mb=4096 -timeout=30 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" \
        "$work/corpus/$target" "$work/seeds/$target" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz $target failed; the input is under build/fuzz/findings/" >&2
        exit 1
    fi
    grep -E "^#[0-9]+\s+DONE" "$log" | tail -n 1
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" "$log" || true
done
