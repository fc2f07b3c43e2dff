#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/) and runs the walks that push the most outside data through
# the application: answers of megabytes, hostile answers and texts, the
# attendance screens, every screen and pushed page, and the sheets sent back
# as read. A memory fault or an undefined behaviour fails the test that met
# it, and any report, of any process, fails the run and is printed at its end.
#
#   bash scripts/test-sanitized.sh [extra ctest arguments]
#
# VELMORA_ASAN_BUILD_DIR picks the build folder; VELMORA_ASAN_TESTS the
# regular expression of the CTest entries to run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_ASAN_BUILD_DIR:-$root/build-asan}"
tests="${VELMORA_ASAN_TESTS:-^tst_(largeanswers|hostile_answers|hostiletext|attendance[a-z]*|everyscreen|everypushedpage|roundtrip)(\.[0-9]+)?$}"

bash "$root/scripts/setup.sh"
started=$(date +%s)
# -O1 keeps the sanitized tests within their time-outs; the frame pointers
# keep the reports' stacks whole.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DVELMORA_SANITIZE=ON -DVELMORA_WINDOWS_HOST=OFF
cmake --build "$build" --parallel "$(nproc)"
built=$(date +%s)
echo "sanitized build took $((built - started)) s"

# Every report stops the test; a leak fails it at its exit. Leaks that system
# libraries keep to the end are listed, each with its reason, in
# sanitizer-leaks.supp.
# Every report is also written to a file of its own, so that one a test's
# exit status hides (a helper process, a report at exit) still fails the run.
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=0:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$(nproc)" -R "$tests" "$@" || status=$?
echo "sanitized tests took $(($(date +%s) - built)) s"
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  echo "sanitizer reports: $(ls "$reports" | wc -l)"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
