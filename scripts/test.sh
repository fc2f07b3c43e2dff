#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_TEST_BUILD_DIR:-$root/build-tests}"

bash "$root/scripts/setup.sh"

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# One job per core: compiling is CPU-bound, and each unity batch takes a good
# deal of memory, so more jobs than cores only add to the peak.
jobs=$(nproc)
started=$(date +%s)
# Tests build without optimisation or debug information: it halves the build
# time, and assertions stay on.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DVELMORA_WERROR=$werror
configured=$(date +%s)
echo "configure took $((configured - started)) s"
cmake --build "$build" --parallel "$jobs"
built=$(date +%s)
echo "build took $((built - configured)) s on $jobs cores"

# Tests that judge the look run in a real X server; everything else offscreen.
# A test spends much of its time waiting on timers, the local server and the
# screens' settling, so four tests a core keep the cores busy (on two cores:
# 759 s against 1,218 s with two a core); at most sixteen at once, which bounds
# the memory.
tests=$((4 * jobs))
[ "$tests" -gt 16 ] && tests=16
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build" --output-on-failure --parallel "$tests" --timeout 300 "$@" || status=$?
echo "tests took $(($(date +%s) - built)) s"
exit "$status"
