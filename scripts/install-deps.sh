#!/usr/bin/env bash
# Installs the Debian 12 packages pdfxmp needs to build, test and run. Safe to run again:
# packages already present are left as they are.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev zlib1g-dev libexpat1-dev
    libqpdf-dev qpdf
    libgtest-dev googletest libbenchmark-dev
    clang-format-15
    # independent readers the tests check our output with, and the fuzzing runtime
    python3-pikepdf python3-jsonschema libimage-exiftool-perl poppler-utils libnss3-tools
    clang libclang-rt-14-dev
    # the Python package (pybind11 module for Debian's python3), its tests and its Dask runs
    pybind11-dev python3-dev python3-pytest python3-distributed python3-pandas
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "== packages: all ${#packages[@]} installed"
    exit 0
fi
echo "== installing ${#missing[@]} packages (a few minutes on a fresh machine): ${missing[*]}"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
echo "== apt-get update"
$sudo apt-get update -qq
echo "== apt-get install"
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" |
    { grep -E '^Setting up ' || true; }
echo "== packages installed"
