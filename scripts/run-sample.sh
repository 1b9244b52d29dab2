#!/usr/bin/env bash
# Installs what the build needs, builds pdfxmp and runs it on the bundled sample PDF: shows its
# metadata, then synchronises /Info and XMP into a copy and shows the result.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" >/dev/null

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
pdfxmp=build/dev/tools/pdfxmp
"$pdfxmp" show samples/sample.pdf || true
"$pdfxmp" sync samples/sample.pdf -o "$out/sample-synced.pdf"
"$pdfxmp" show "$out/sample-synced.pdf"
