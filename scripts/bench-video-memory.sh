#!/usr/bin/env bash
# Memory of the short-video page, run by hand (not part of the tests):
#
#   bash scripts/bench-video-memory.sh [runs]
#
# Starts the real application (the host `velmora` with data/app.so) against
# the local school server in a private virtual X server, `runs` times
# (default 3), signed out, and reads its resident memory (VmRSS)
#   - with the home page shown (the reference),
#   - with the short-video page open and its video playing, and
#   - after going back to the home page (the short-video page closed),
# and whether Qt Multimedia is loaded at each step. Prints the medians and
# the ratio of the last to the first (aim: <= 1.2). The pages are chosen by
# clicking the navigation bar (xdotool, scripts/setup.sh installs it).
#
# VELMORA_BENCH_DISPLAY (":99" or "99") fixes the display number of the
# private virtual X server (by default any free one is taken); the run
# stops when that display is taken.
#
# VELMORA_BUILD_DIR picks the build folder (default build/, configured as the
# run command does when missing); VELMORA_BENCH_NO_BUILD=1 skips building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_BUILD_DIR:-$root/build}"
runs="${1:-3}"
limit="${VELMORA_BENCH_TIMEOUT:-600}"
settle=4          # seconds a page stays up before its memory is read
play=8            # seconds the short videos play
first_paint_wait=60

case "$runs" in ''|*[!0-9]*|0) echo "usage: $0 [runs]" >&2; exit 2 ;; esac
# VELMORA_BENCH_DISPLAY (":99" or "99") fixes the virtual X server's display.
fixed_display="${VELMORA_BENCH_DISPLAY:-}"
fixed_display="${fixed_display#:}"
case "$fixed_display" in *[!0-9]*) echo "VELMORA_BENCH_DISPLAY: a display number such as :99" >&2; exit 2 ;; esac

if [ -z "${VELMORA_BENCH_BOUNDED:-}" ]; then
  if [ "${VELMORA_BENCH_NO_BUILD:-}" != 1 ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build" --parallel --target velmora app school-server
  fi
  VELMORA_BENCH_BOUNDED=1 exec timeout -s TERM "$limit" bash "$0" "$runs"
fi
for f in "$build/velmora" "$build/data/app.so" "$build/server/school-server"; do
  [ -f "$f" ] || { echo "missing: $f (build it first)" >&2; exit 1; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
pids=()
current=""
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
trap 'echo "bench-video-memory: stopped (time bound ${limit}s or a signal)" >&2; exit 130' INT TERM
fail() { echo "bench-video-memory: $*" >&2; exit 1; }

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

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
multimedia() { grep -q libQt6Multimedia "/proc/$1/maps" && echo yes || echo no; }

# Clicks the navigation item at slot (0-based) of the bar's count items:
# the bar runs along the bottom of a narrow window (right to left), the
# rail down the reading-start side of a wide one.
click_page() {
  local window=$1 slot=$2 count=7
  eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
  local x y
  if [ "$WIDTH" -ge "${VELMORA_BENCH_WIDE_FROM:-700}" ]; then
    x=$((X + WIDTH - 40))
    y=$((Y + 220 + slot * 65))
  else
    x=$((X + WIDTH - (2 * slot + 1) * WIDTH / (2 * count)))
    y=$((Y + HEIGHT - 28))
  fi
  DISPLAY=$display xdotool mousemove "$x" "$y" click 1
}

# VELMORA_BENCH_SHOTS=<folder> keeps a picture of the screen at each step.
shot() {
  [ -n "${VELMORA_BENCH_SHOTS:-}" ] || return 0
  DISPLAY=$display import -window root "$VELMORA_BENCH_SHOTS/$1.png" 2>/dev/null || true
}

run_once() {
  local home="$tmp/home"
  rm -rf "$home"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/run"
  chmod 700 "$home/run"
  local log="$home/stderr.log"
  env -i PATH="$PATH" LANG=C.UTF-8 DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus" \
    VELMORA_SETTINGS="$tmp/settings.json" VELMORA_REPORT_FIRST_PAINT=1 \
    "$build/velmora" >/dev/null 2>"$log" &
  local pid=$!
  current=$pid
  local deadline=$((SECONDS + first_paint_wait))
  until grep -q "^first-main-page-ms " "$log"; do
    kill -0 "$pid" 2>/dev/null || fail "the application ended before its first frame: $(tail -n 5 "$log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "no first frame within ${first_paint_wait}s"
    sleep 0.05
  done
  local window
  window=$(DISPLAY=$display xdotool search --sync --onlyvisible --pid "$pid" | tail -n1)
  sleep "$settle"
  local home_kb home_mm open_kb open_mm left_kb left_mm
  home_kb=$(rss "$pid"); home_mm=$(multimedia "$pid")
  shot home
  click_page "$window" "${VELMORA_BENCH_VIDEO_SLOT:-4}"
  sleep "$play"
  open_kb=$(rss "$pid"); open_mm=$(multimedia "$pid")
  shot videos
  click_page "$window" 0
  sleep "$settle"
  left_kb=$(rss "$pid"); left_mm=$(multimedia "$pid")
  shot back
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  current=""
  echo "$home_kb $open_kb $left_kb $home_mm $open_mm $left_mm"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$tmp/runs"
for ((run = 1; run <= runs; run++)); do
  run_once >>"$tmp/runs"
  tail -n1 "$tmp/runs" | awk -v r="$run" '{ printf "run %d: home %.1f MB (Multimedia loaded: %s); short videos playing %.1f MB (%s); back home %.1f MB (%s)\n", r, $1 / 1024, $4, $2 / 1024, $5, $3 / 1024, $6 }'
done
home=$(awk '{ print $1 }' "$tmp/runs" | median)
open=$(awk '{ print $2 }' "$tmp/runs" | median)
left=$(awk '{ print $3 }' "$tmp/runs" | median)
awk -v h="$home" -v o="$open" -v l="$left" -v n="$runs" -v b="$build" 'BEGIN {
  printf "\nMedians of %d runs (build: %s), resident memory (VmRSS):\n", n, b
  printf "  home %.1f MB, short videos playing %.1f MB, back home %.1f MB\n", h / 1024, o / 1024, l / 1024
  printf "  back home / home = %.2f (aim <= 1.2)\n", l / h
}'
