#!/usr/bin/env bash
# Installs what the build needs, builds pdfxmp with a CMake preset (default: ci, warnings as
# errors, in build/ci, the tree scripts/run-sample.sh uses too) and runs every test.
# Usage: scripts/run-tests.sh [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"

bash scripts/install-deps.sh
echo "== configuring (preset $preset)"
cmake --preset "$preset"
echo "== building"
cmake --build --preset "$preset" -j "$(nproc)"
echo "== testing"
ctest --preset "$preset"
