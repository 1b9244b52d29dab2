#!/usr/bin/env bash
# Installs what the build needs, builds pdfxmp with a CMake preset (default: ci, warnings as
# errors) and runs every test. Usage: scripts/run-tests.sh [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"

bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
