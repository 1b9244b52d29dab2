#!/usr/bin/env bash
# A packager's build: configure without tests for /usr, install into a staging folder
# (DESTDIR), then build a small consumer against the staged tree with CMake and with
# pkg-config and run it, and run the staged program. Nothing is installed on the machine, and
# nothing runs with LD_LIBRARY_PATH: a consumer finds the library it links through its own run
# path (CMake's, or the -rpath a consumer of a prefix of its own gives), and the libraries and
# the program find the others through theirs.
# Usage: scripts/check-packaging.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/package}"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

echo "== packager build into $build"
cmake -S . -B "$build" -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null
DESTDIR="$stage" cmake --install "$build" >/dev/null
# The templates are found beside the installed library, not through the environment.
unset PDFXMP_RESOURCES LD_LIBRARY_PATH
root="$stage/usr"
libdir="$(dirname "$(find "$root" -name 'libpdfxmp.so' | head -n 1)")"

echo "== run paths: relative to each file's own folder, never to where it was built or staged"
runpath() {
    readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p'
}
qpdflib="$(find "$libdir" -maxdepth 1 -name 'libpdfxmp-qpdf.so.*.*' | head -n 1)"
if [ -n "$qpdflib" ]; then
    test "$(runpath "$qpdflib")" = '$ORIGIN'
fi
test -z "$(runpath "$(find "$libdir" -maxdepth 1 -name 'libpdfxmp.so.*.*' | head -n 1)")"
if [ -x "$root/bin/pdfxmp" ]; then
    test "$(runpath "$root/bin/pdfxmp")" = "\$ORIGIN/../${libdir#"$root/"}"
fi

echo "== consumer through the CMake package"
example="$root/share/doc/pdfxmp/examples/qpdf_sync.cpp"
cmake -S tests/package -B "$stage/consumer-cmake" -DCMAKE_PREFIX_PATH="$root" \
    -DPDFXMP_EXAMPLE="$example" >/dev/null
cmake --build "$stage/consumer-cmake" >/dev/null
"$stage/consumer-cmake/consumer"

echo "== consumer through pkg-config"
pc="pkg-config --define-variable=prefix=$root"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
g++ -std=c++17 tests/package/consumer.cpp -o "$stage/consumer-pc" \
    $($pc --cflags pdfxmp) $($pc --libs pdfxmp) -Wl,-rpath,"$libdir"
"$stage/consumer-pc"

if [ -f "$example" ]; then
    echo "== the qpdf adapter's installed example, through CMake and pkg-config"
    # shellcheck disable=SC2046
    g++ -std=c++17 "$example" -o "$stage/qpdf-sync-pc" \
        $($pc --cflags pdfxmp-qpdf) $($pc --libs pdfxmp-qpdf) -Wl,-rpath,"$libdir"
    for program in "$stage/consumer-cmake/qpdf_sync" "$stage/qpdf-sync-pc"; do
        "$program" samples/sample.pdf "$stage/example.pdf"
        qpdf --check "$stage/example.pdf" >/dev/null
        rm "$stage/example.pdf"
    done
fi

if [ -f "$example" ]; then
    echo "== the job API without the flags of wxWidgets or qpdf"
    # The example includes pdfxmp-qpdf/Job.h only: the staged include folder and the library
    # are all it needs. Its run path (DT_RUNPATH, which serves its own needs alone) leads to
    # libpdfxmp-qpdf; libpdfxmp is found through libpdfxmp-qpdf's, when linking and running.
    g++ -std=c++17 -Wall -Wextra -Werror -I"$root/include" "$example" -o "$stage/job-sync" \
        -L"$libdir" -lpdfxmp-qpdf -Wl,--enable-new-dtags,-rpath,"$libdir"
    "$stage/job-sync" samples/sample.pdf "$stage/job.pdf" >/dev/null
    qpdf --check "$stage/job.pdf" >/dev/null
fi

if [ -x "$root/bin/pdfxmp" ]; then
    echo "== the staged program, without LD_LIBRARY_PATH"
    "$root/bin/pdfxmp" --version
    # A file without a packet needs the templates, found beside the staged library.
    "$root/bin/pdfxmp" sync tests/data/cli/xmp_absent.pdf -o "$stage/synced.pdf" >/dev/null
    test -f "$root/share/man/man1/pdfxmp.1"
    test -f "$root/share/bash-completion/completions/pdfxmp"
    test -f "$root/share/doc/pdfxmp/pdfxmp-output.schema.json"
fi
package="$(find "$root/lib" -path '*/dist-packages/pdfxmp/__init__.py' | head -n 1)"
if [ -n "$package" ]; then
    echo "== the staged Python package, without LD_LIBRARY_PATH"
    # The module finds both libraries through its run path, the templates beside the library.
    PYTHONPATH="$(dirname "$(dirname "$package")")" /usr/bin/python3 -c '
import sys, pdfxmp
with pdfxmp.open(sys.argv[1]) as document:
    document.sync()
    document.save(sys.argv[2])
with pdfxmp.open(sys.argv[2]) as document:
    assert document.sync()["inStep"]
' tests/data/cli/xmp_absent.pdf "$stage/synced-python.pdf"
fi
echo "== packaging checks passed"
