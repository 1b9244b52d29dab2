#!/usr/bin/env bash
# Installs what the build needs, builds pdfxmp (in build/ci, the tree scripts/run-tests.sh
# uses too) and runs it on the bundled sample PDF: shows its metadata (the sample disagrees on
# purpose, so show reports errors), then synchronises /Info and XMP into a copy and shows the
# result.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
echo "== configuring (build/ci)"
cmake --preset ci >/dev/null
echo "== building"
# One line per target; a failed build still stops the script (pipefail).
cmake --build --preset ci -j "$(nproc)" | { grep -E '^\[ *[0-9]+%\] Built target' || true; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
pdfxmp=build/ci/cli/pdfxmp
echo "== $pdfxmp show samples/sample.pdf   (exit status 1: the sample's /Info and XMP disagree)"
"$pdfxmp" show samples/sample.pdf || true
echo "== $pdfxmp sync samples/sample.pdf -o sample-synced.pdf"
"$pdfxmp" sync samples/sample.pdf -o "$out/sample-synced.pdf"
echo "== $pdfxmp show sample-synced.pdf"
"$pdfxmp" show "$out/sample-synced.pdf"
