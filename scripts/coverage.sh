#!/usr/bin/env bash
# Branch coverage of the rules in core/ and of the engine in engine/ by the
# tests, each on its own: builds with coverage instrumentation, runs the tests
# and prints gcovr's summary of each (the arguments go to gcovr, for each).
# Exception-only and unreachable branches that the compiler adds are left
# out, and so are those it adds around each AVX2 intrinsic in a build without
# optimisation; the WebAssembly kernels are not compiled here (the suites run
# them under node).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/coverage"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCHAOS_COVERAGE=ON -DCHAOS_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
find "$build" -name '*.gcda' -delete
ctest --test-dir "$build" -j"$(nproc)" >/dev/null
cd "$root"
for folder in core engine; do
    echo "== $folder/"
    gcovr --root "$root" --filter "$folder/" --object-directory "$build" \
        --exclude-throw-branches --exclude-unreachable-branches --exclude-branches-by-pattern '.*_mm256_' --branches \
        --print-summary "$@"
done
