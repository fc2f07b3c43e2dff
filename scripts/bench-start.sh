#!/usr/bin/env bash
# Start-up benchmark, run by hand (not part of the tests):
#
#   bash scripts/bench-start.sh [runs]
#
# Starts, in one private virtual X server, the real application (the host
# `velmora` with data/app.so) against the local school server, and a bare Qt
# Widgets window with a network manager (bench_bare_window), `runs` times each
# (default 3), and prints the medians of
#   - peak resident memory (VmHWM) with the main page (or the bare window)
#     shown for a few seconds, and
#   - the processor time of the page sitting idle for a while after that
#     (percent of one core), and
#   - the time to the first painted main page: process start to the first
#     frame painted after the splash handed over, less the splash's own wait
#     (its fixed delay, or the session restore when longer); the build of the
#     main page inside the hold is counted; for the bare window, process
#     start to its first painted frame,
# and their ratios against the floor: the bare window that made one HTTPS
# request to the same local server (--https), as the application talks HTTPS
# from the start; for comparison also against the bare window alone and with
# its TLS backend readied only (--tls). For the idle page the floor also
# scrolls one ticker line as the home page does (--ticker): a line moving at
# 40 frames a second costs that much whatever draws it.
# Everything it starts is stopped when it ends, and the run is bounded by
# VELMORA_BENCH_TIMEOUT seconds (by default enough for the runs asked).
#
# VELMORA_BENCH_SETTLE (seconds, default 3) is how long each page stays up
# before its memory is read and its idle time measured: 45 measures the home
# page after its title has played its opening script.
#
# VELMORA_BENCH_SIGNED_IN=student measures the application signed in as the
# local server's student1 (its session stored in the keychain of a private
# session bus with an unlocked keyring, as a signed-in run leaves it; needs
# dbus-daemon and gnome-keyring-daemon; the floor runs on that bus too); by
# default both start signed out with no session bus. VELMORA_BENCH_WARM=1 starts the application once before
# each measured start with the same home, so the measured one shows the home
# page from the response cache (a warm start), two seconds after the first
# one ended; by default every start is cold. The floor is the same either
# way.
#
# VELMORA_BENCH_DISPLAY (":99" or "99") fixes the display number of the
# private virtual X server (by default any free one is taken); the run
# stops when that display is taken.
#
# VELMORA_BUILD_DIR picks the build folder (default build/, configured as the
# run command does when missing); VELMORA_BENCH_NO_BUILD=1 skips building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=private-keyring.sh
source "$root/scripts/private-keyring.sh"
build="${VELMORA_BUILD_DIR:-$root/build}"
runs="${1:-3}"
settle="${VELMORA_BENCH_SETTLE:-3}"  # seconds a page stays up before its memory is read
idle=10           # seconds then measured for the processor time of the idle page
first_paint_wait=60

case "$runs" in ''|*[!0-9]*|0) echo "usage: $0 [runs]" >&2; exit 2 ;; esac
# VELMORA_BENCH_DISPLAY (":99" or "99") fixes the virtual X server's display.
fixed_display="${VELMORA_BENCH_DISPLAY:-}"
fixed_display="${fixed_display#:}"
case "$fixed_display" in *[!0-9]*) echo "VELMORA_BENCH_DISPLAY: a display number such as :99" >&2; exit 2 ;; esac
case "$settle" in ''|*[!0-9]*) echo "VELMORA_BENCH_SETTLE: whole seconds" >&2; exit 2 ;; esac
signed_in="${VELMORA_BENCH_SIGNED_IN:-}"
case "$signed_in" in ''|student) ;; *) echo "VELMORA_BENCH_SIGNED_IN: student (or unset)" >&2; exit 2 ;; esac
warm="${VELMORA_BENCH_WARM:-}"
case "$warm" in ''|0|1) ;; *) echo "VELMORA_BENCH_WARM: 1 (or unset)" >&2; exit 2 ;; esac
[ "$warm" = 0 ] && warm=""
# Each run starts five programs (six for a warm start), each up for the settle
# and idle spans.
limit="${VELMORA_BENCH_TIMEOUT:-$((60 + runs * 6 * (settle + 18)))}"

if [ -z "${VELMORA_BENCH_BOUNDED:-}" ]; then
  if [ "${VELMORA_BENCH_NO_BUILD:-}" != 1 ]; then
    if [ -f "$build/CMakeCache.txt" ]; then
      cmake -S "$root" -B "$build" -DVELMORA_BUILD_BENCHMARKS=ON >/dev/null
    else
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCHMARKS=ON
    fi
    cmake --build "$build" --parallel --target velmora app school-server bench_bare_window bench_store_session
  fi
  # The measuring part runs again under a time bound; on its end it stops
  # everything it started.
  VELMORA_BENCH_BOUNDED=1 exec timeout -s TERM "$limit" bash "$0" "$runs"
fi
for f in "$build/velmora" "$build/data/app.so" "$build/server/school-server" "$build/bench/bench_bare_window"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "missing: $f (build it first)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed (scripts/setup.sh installs it)" >&2; exit 1; }
if [ -n "$signed_in" ]; then
  [ -x "$build/bench/bench_store_session" ] || { echo "missing: $build/bench/bench_store_session (build it first)" >&2; exit 1; }
  for tool in dbus-daemon gnome-keyring-daemon dbus-send; do
    command -v "$tool" >/dev/null || { echo "$tool is needed for a signed-in run" >&2; exit 1; }
  done
fi

tmp=$(mktemp -d)
pids=()       # the X server and the school server
current=""    # the program being measured
cleanup() {
  trap - EXIT INT TERM
  local i
  if [ -n "$current" ]; then
    kill -TERM "$current" 2>/dev/null || true
    wait "$current" 2>/dev/null || true
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null || true
  done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'echo "bench-start: stopped (time bound ${limit}s or a signal)" >&2; exit 130' INT TERM

fail() { echo "bench-start: $*" >&2; exit 1; }

# A private virtual X server, on the display VELMORA_BENCH_DISPLAY names or
# else on a free one.
Xvfb ${fixed_display:+":$fixed_display"} -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "the virtual X server did not start${fixed_display:+ on :$fixed_display (is it taken?)}"
display=":$(head -n1 "$tmp/display")"

# The local school server with its own certificate and settings.
bash "$root/scripts/make-cert.sh" "$tmp/certs" >/dev/null
"$build/server/school-server" --port 0 \
  --cert "$tmp/certs/server.pem" --key "$tmp/certs/server.key" --ca "$tmp/certs/ca.pem" \
  --settings-out "$tmp/settings.json" >"$tmp/server.log" 2>&1 &
pids+=($!)
server=$!
for _ in $(seq 1 100); do
  [ -s "$tmp/settings.json" ] && break
  kill -0 "$server" 2>/dev/null || fail "the local school server did not start"
  sleep 0.1
done
[ -s "$tmp/settings.json" ] || fail "the local school server did not start in time"

# Signed in: a private session bus with an unlocked keyring, for the
# application's runs and the floor's.
bus="unix:path=$tmp/no-bus"
if [ -n "$signed_in" ]; then
  start_private_keyring "$tmp"
fi

# Runs a program with the home $1 on the session bus $2 (the rest: the
# command), its standard error into $home/stderr.log; prints its pid.
start_in() {
  local home=$1 on_bus=$2
  shift 2
  env -i PATH="$PATH" LANG=C.UTF-8 DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" \
    DBUS_SESSION_BUS_ADDRESS="$on_bus" \
    VELMORA_SETTINGS="$tmp/settings.json" VELMORA_REPORT_FIRST_PAINT=1 \
    "$@" >/dev/null 2>"$home/stderr.log" &
  echo $!
}

# Waits until the program $1 writes a line starting with $2 into $3.
wait_first_frame() {
  local pid=$1 marker=$2 log=$3 name=$4
  local deadline=$((SECONDS + first_paint_wait))
  until grep -q "^$marker " "$log"; do
    kill -0 "$pid" 2>/dev/null || fail "$name ended before its first frame: $(tail -n 5 "$log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "$name painted no first frame within ${first_paint_wait}s"
    sleep 0.05
  done
}

# Runs one program with a fresh home until it reports its first frame (the
# line starting with $1), lets it settle, reads its peak memory and stops it.
# The application ($2 = app) is signed in first and started once before
# when asked. Prints "<ms> <peak kB>".
measure() {
  local marker=$1 name=$2
  shift 2
  local home="$tmp/home-$name"
  rm -rf "$home"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/run"
  chmod 700 "$home/run"
  local log="$home/stderr.log"
  # Without a session bus the keychain is unreachable (the session stays in
  # memory) and nothing starts a bus on demand. Signed in, the floor runs on
  # the same bus as the application: Qt connects any window to a session
  # bus it finds (for the accessibility bridge), whatever the program.
  local on_bus="unix:path=$tmp/no-bus"
  [ -n "$signed_in" ] && on_bus=$bus
  if [ "$name" = app ] && [ -n "$signed_in" ]; then
    start_in "$home" "$on_bus" "$build/bench/bench_store_session" >"$tmp/pid"
    wait "$(cat "$tmp/pid")" || fail "signing in failed: $(tail -n 5 "$log")"
  fi
  if [ "$name" = app ] && [ -n "$warm" ]; then
    # The first start fills the response cache; it ends as a user closes it.
    start_in "$home" "$on_bus" "$@" >"$tmp/pid"
    current=$(cat "$tmp/pid")
    wait_first_frame "$current" "$marker" "$log" "$name (cache-filling start)"
    sleep "$settle"
    kill -TERM "$current" 2>/dev/null || true
    wait "$current" 2>/dev/null || true
    current=""
    # A user starts it again well after closing it: the X server has long
    # finished with the closed window (right after, its connection waits
    # tens of milliseconds for that).
    sleep 2
  fi
  start_in "$home" "$on_bus" "$@" >"$tmp/pid"
  local pid
  pid=$(cat "$tmp/pid")
  current=$pid
  wait_first_frame "$pid" "$marker" "$log" "$name"
  sleep "$settle"
  local peak
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  # Processor time while the page sits idle (user + system ticks).
  local ticks0 ticks1
  ticks0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep "$idle"
  ticks1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  current=""
  # Also the processor time of the same span ("cpu-ms") and, for the
  # application, the build of its main page inside the hold ("build-ms") and
  # the time the splash held the window ("splash-ms").
  awk -v m="$marker" -v kb="$peak" -v t="$((ticks1 - ticks0))" -v hz="$(getconf CLK_TCK)" -v s="$idle" \
    '$1 == m { cpu = -1; build = -1; hold = -1
               for (i = 3; i < NF; i++) {
                 if ($i == "cpu-ms") cpu = $(i + 1); if ($i == "build-ms") build = $(i + 1); if ($i == "splash-ms") hold = $(i + 1)
               }
               print $2, kb, 100 * t / hz / s, cpu, build, hold; exit }' "$log"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$tmp/app" ; : >"$tmp/bare" ; : >"$tmp/tls" ; : >"$tmp/https" ; : >"$tmp/ticker"
show() { tail -n1 "$1" | awk '{ printf "%d ms (processor %d ms), %.1f MB, idle %.1f %%", $1, $4, $2 / 1024, $3 }'; }
for ((run = 1; run <= runs; run++)); do
  measure first-main-page-ms app "$build/velmora" >>"$tmp/app"
  measure first-frame-ms bare "$build/bench/bench_bare_window" >>"$tmp/bare"
  measure first-frame-ms tls "$build/bench/bench_bare_window" --tls >>"$tmp/tls"
  measure first-frame-ms https "$build/bench/bench_bare_window" --tls --https >>"$tmp/https"
  measure first-frame-ms ticker "$build/bench/bench_bare_window" --tls --https --ticker >>"$tmp/ticker"
  echo "run $run: application $(show "$tmp/app"); floor (one HTTPS request) $(show "$tmp/https");" \
    "bare window $(show "$tmp/bare"); with TLS readied $(show "$tmp/tls"); with a ticker line $(show "$tmp/ticker")"
done

app_ms=$(awk '{ print $1 }' "$tmp/app" | median)
app_kb=$(awk '{ print $2 }' "$tmp/app" | median)
bare_ms=$(awk '{ print $1 }' "$tmp/bare" | median)
bare_kb=$(awk '{ print $2 }' "$tmp/bare" | median)
tls_ms=$(awk '{ print $1 }' "$tmp/tls" | median)
tls_kb=$(awk '{ print $2 }' "$tmp/tls" | median)
https_ms=$(awk '{ print $1 }' "$tmp/https" | median)
https_kb=$(awk '{ print $2 }' "$tmp/https" | median)
app_idle=$(awk '{ print $3 }' "$tmp/app" | median)
app_cpu=$(awk '{ print $4 }' "$tmp/app" | median)
bare_cpu=$(awk '{ print $4 }' "$tmp/bare" | median)
tls_cpu=$(awk '{ print $4 }' "$tmp/tls" | median)
https_cpu=$(awk '{ print $4 }' "$tmp/https" | median)
app_build=$(awk '{ print $5 }' "$tmp/app" | median)
app_hold=$(awk '{ print $6 }' "$tmp/app" | median)
bare_idle=$(awk '{ print $3 }' "$tmp/https" | median)
ticker_idle=$(awk '{ print $3 }' "$tmp/ticker" | median)

awk -v am="$app_ms" -v ak="$app_kb" -v bm="$bare_ms" -v bk="$bare_kb" -v tm="$tls_ms" -v tk="$tls_kb" \
    -v hm="$https_ms" -v hk="$https_kb" \
    -v n="$runs" -v b="$build" -v s="$settle" -v ai="$app_idle" -v bi="$bare_idle" -v ti="$ticker_idle" -v iw="$idle" \
    -v ac="$app_cpu" -v bc="$bare_cpu" -v tc="$tls_cpu" -v hc="$https_cpu" -v ab="$app_build" -v ah="$app_hold" \
    -v who="${signed_in:+signed in as a student}" -v how="${warm:+warm (cached home)}" 'BEGIN {
  if (who == "") who = "signed out"
  if (how == "") how = "cold"
  printf "\nMedians of %d runs (build: %s); the application %s, %s start\n", n, b, who, how
  printf "floor: a bare window of the same size that made one HTTPS request to the same server\n"
  printf "peak resident memory (VmHWM, %ds after the first frame):\n", s
  printf "  application %.1f MB, floor %.1f MB, ratio %.2f (aim <= 1.5)\n", ak / 1024, hk / 1024, ak / hk
  printf "time to first frame (from process start; the application: first frame after the\n"
  printf "splash hand-over, less the wait of the splash itself; the build of the main page counted):\n"
  printf "  application %d ms, floor %d ms, ratio %.2f (aim <= 1.5)\n", am, hm, am / hm
  printf "for comparison, the bare window alone: %.1f MB, %d ms (ratios %.2f and %.2f);\n", bk / 1024, bm, ak / bk, am / bm
  printf "with its TLS backend readied only: %.1f MB, %d ms (ratios %.2f and %.2f)\n", tk / 1024, tm, ak / tk, am / tm
  printf "processor time of the same span (every thread; the application: up to the splash\n"
  printf "and from the start of the hand-over):\n"
  printf "  application %d ms, floor %d ms, ratio %.2f; bare window alone %d ms, with TLS readied %d ms\n", ac, hc, (hc > 0 ? ac / hc : 0), bc, tc
  if (ab >= 0)
    printf "the build of the main page, inside the splash hold (counted above): %d ms\n", ab
  if (ah >= 0)
    printf "the time the splash held the window (application): %d ms\n", ah
  printf "processor time of the idle page (%d s after the memory was read, %% of one core):\n", iw
  printf "  application %.1f %%, floor %.1f %% (aim <= 1)\n", ai, bi
  printf "  the floor scrolling one ticker line at 40 frames a second: %.1f %%\n", ti
}'
