#!/usr/bin/env bash
# Builds the answer fuzz target (libFuzzer with AddressSanitizer, clang) in a
# build folder of its own and runs it for a bounded time, starting from the
# local server's sample answers. Exits non-zero when the fuzzer finds a crash;
# the input that caused it is kept in the build folder's fuzz-artifacts/.
#
#   bash scripts/fuzz.sh                 # 120 seconds
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh
#   bash scripts/fuzz.sh -runs=1000      # further options go to libFuzzer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-120}"

bash "$root/scripts/setup.sh" --fuzz

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$(nproc)" --target fuzz_answers

# New inputs go to the working corpus; the sample answers are read only.
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts"
export QT_QPA_PLATFORM=offscreen
# Qt keeps some memory for the whole run on purpose: only real faults count.
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
"$build/fuzz/fuzz_answers" -max_total_time="$seconds" -max_len=65536 -timeout=30 -detect_leaks=0 \
  -artifact_prefix="$build/fuzz-artifacts/" "$@" "$build/fuzz-corpus" "$root/server/data"
