#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="${QUILL_BUILD_DIR:-$root/build/test}"
jobs="${QUILL_JOBS:-$(nproc)}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_WERROR=ON ${QUILL_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$jobs"

# Editor and host tests need a display; run the whole suite under a virtual one, large enough
# for the editor at twice its design size (2200 x 1784).
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 2400x2000x24" ctest --test-dir "$build" --output-on-failure -j "$jobs"
else
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
fi
