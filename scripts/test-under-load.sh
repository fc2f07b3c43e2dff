#!/usr/bin/env bash
# Runs the whole suite on two cores beside a steady load, several times in a
# row (three by default), and fails at the first run that does not pass:
# what passes here passes on a busy two-core machine.
#
#   bash scripts/test-under-load.sh [runs]
#
# The load is two of the suite's own heaviest classes, each restarted as it
# ends, on the same two cores as the suite, which runs eight tests at a time
# as the test command does on two cores. VELMORA_LOAD_CORES picks the
# cores (default 0,1); VELMORA_TEST_BUILD_DIR the build folder (default
# build-tests/, configured and built as scripts/test.sh does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_TEST_BUILD_DIR:-$root/build-tests}"
runs="${1:-3}"
cores="${VELMORA_LOAD_CORES:-0,1}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
cmake --build "$build" --parallel "$(nproc)"

load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  load_pids=()
}
trap stop_load EXIT

# One class of a folder's executable, over and over, as CTest would run it.
keep_running() {
  local exe=$1 test=$2
  while :; do
    env LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen TZ=Asia/Baghdad QTEST_FUNCTION_TIMEOUT=1500000 \
      taskset -c "$cores" "$exe" "$test" >/dev/null 2>&1 || true
  done
}

for ((run = 1; run <= runs; run++)); do
  # Each load in a process group of its own, so that stopping it ends the
  # class it is running too.
  setsid bash -c "$(declare -f keep_running); cores=$cores; keep_running '$build/tests/shell/shell_tests' tst_screencontrast" &
  load_pids+=($!)
  setsid bash -c "$(declare -f keep_running); cores=$cores; keep_running '$build/tests/admin/admin_tests' tst_largeanswers" &
  load_pids+=($!)
  started=$(date +%s)
  status=0
  taskset -c "$cores" xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel 8 || status=$?
  stop_load
  echo "run $run of $runs took $(($(date +%s) - started)) s on cores $cores beside the load"
  if [ "$status" -ne 0 ]; then
    echo "run $run of $runs failed"
    exit "$status"
  fi
done
echo "$runs runs in a row passed under load"
