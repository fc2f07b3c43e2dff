#!/usr/bin/env bash
# Writes lib/start-order.txt, the functions of data/app.so that run from
# process start until the home page has been shown for a while: those of a
# cold signed-out start, of a warm one (over the answers a first start
# cached) and of a start signed in as the sample student (the session
# restored from the keychain, the signed-in home), together.
# The release link of app.so places them together at the front of its code,
# so the start touches a few hundred kilobytes of it instead of pages spread
# over all of it (each touched page brings its neighbours into memory).
#
#   bash scripts/start-order.sh
#
# Run it by hand after large changes to the start path or the home page; a
# list that has aged only costs memory (names no longer found are skipped,
# new start-up functions stay where the compiler put them). It runs the
# release build under valgrind's callgrind in a private virtual X server
# against the local school server, twice: signed out with no session bus,
# and signed in on a private session bus with an unlocked keyring (as
# scripts/bench-start.sh measures it; needs dbus-daemon and
# gnome-keyring-daemon; the profiled start waits for its keychain as long as
# it takes, and the script fails when it found none). VELMORA_BUILD_DIR picks the build folder (default
# build-rel/, configured and built when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=private-keyring.sh
source "$root/scripts/private-keyring.sh"
fail() { echo "start-order: $*" >&2; exit 1; }
build="${VELMORA_BUILD_DIR:-$root/build-rel}"
out="$root/lib/start-order.txt"
shown=15   # seconds the home page stays up after its first frame

for tool in valgrind Xvfb nm dbus-daemon gnome-keyring-daemon dbus-send; do
  command -v "$tool" >/dev/null || { echo "start-order: $tool is needed" >&2; exit 1; }
done
# The signed-in start is prepared by the benchmarks' sign-in helper.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DVELMORA_BUILD_BENCHMARKS=ON >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCHMARKS=ON
fi
cmake --build "$build" --parallel --target velmora app school-server bench_store_session

tmp=$(mktemp -d)
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -TERM "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "start-order: the virtual X server did not start" >&2; exit 1; }

bash "$root/scripts/make-cert.sh" "$tmp/certs" >/dev/null
"$build/server/school-server" --port 0 \
  --cert "$tmp/certs/server.pem" --key "$tmp/certs/server.key" --ca "$tmp/certs/ca.pem" \
  --settings-out "$tmp/settings.json" >"$tmp/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$tmp/settings.json" ] && break; sleep 0.1; done
[ -s "$tmp/settings.json" ] || { echo "start-order: the local school server did not start" >&2; exit 1; }

# A private session bus with an unlocked keyring, for the signed-in start.
start_private_keyring "$tmp"

# Runs the command (the rest) with a fresh home $2 on the session bus $1,
# its standard error into $2/stderr.log, in the background.
start_in() {
  local on_bus=$1 home=$2
  shift 2
  env -i PATH="$PATH" LANG=C.UTF-8 DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb \
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/run" DBUS_SESSION_BUS_ADDRESS="$on_bus" \
    VELMORA_SETTINGS="$tmp/settings.json" VELMORA_REPORT_FIRST_PAINT=1 VELMORA_KEYCHAIN_WAIT_S=300 \
    "$@" >/dev/null 2>>"$home/stderr.log" &
}

# Runs the command (the rest) on the session bus $1 with the home $2 until
# its main page has been up for $3 seconds.
show_for() {
  local on_bus=$1 home=$2 seconds=$3
  shift 3
  : >"$home/stderr.log"
  start_in "$on_bus" "$home" "$@"
  local app=$!
  pids+=($app)
  for _ in $(seq 1 600); do
    grep -qs '^first-main-page-ms ' "$home/stderr.log" && break
    kill -0 "$app" 2>/dev/null || { echo "start-order: the application ended early" >&2; tail -n 5 "$home/stderr.log" >&2; exit 1; }
    sleep 0.5
  done
  grep -q '^first-main-page-ms ' "$home/stderr.log" || { echo "start-order: no main page within 5 minutes" >&2; exit 1; }
  sleep "$seconds"
  kill -TERM "$app"
  wait "$app" 2>/dev/null || true
}

# Profiles one start ($1: out, warm or in) until the home page has been up
# for a while; its calls go to $tmp/calls-$1.
profile() {
  local who=$1 home="$tmp/home-$1" on_bus="unix:path=$tmp/no-bus"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/run"
  chmod 700 "$home/run"
  if [ "$who" = in ]; then
    on_bus=$bus
    start_in "$on_bus" "$home" "$build/bench/bench_store_session"
    wait $! || { echo "start-order: signing in failed" >&2; tail -n 5 "$home/stderr.log" >&2; exit 1; }
  fi
  # A warm start follows one that cached the home page's answers.
  if [ "$who" = warm ]; then
    show_for "$on_bus" "$home" 5 "$build/velmora"
  fi
  # Mangled names, as the linker knows them.
  show_for "$on_bus" "$home" "$shown" valgrind --tool=callgrind --demangle=no --dump-instr=no \
    --callgrind-out-file="$tmp/calls-$who" "$build/velmora"
  # A signed-in start that gave up on the keychain ran as a guest's.
  if [ "$who" = in ] && grep -q 'No keychain is available' "$home/stderr.log"; then
    echo "start-order: the signed-in start found no keychain" >&2
    exit 1
  fi
}
profile out
profile warm
profile in

# The functions that cost anything, of app.so's object: callgrind names each
# object and function once, by number, and refers to the number after that.
# The numbers are the file's own: each profile starts afresh.
awk '
  FNR == 1 { split("", obs); split("", fns); object = "" }
  /^c?(ob|fn)=\([0-9]+\)/ {
    kind = substr($0, 1, index($0, "=") - 1)
    rest = substr($0, index($0, "(") + 1)
    id = substr(rest, 1, index(rest, ")") - 1)
    name = substr(rest, index(rest, ")") + 2)
    if (kind ~ /ob$/) { if (name != "") obs[id] = name; if (kind == "ob") object = obs[id] }
    else { if (name != "") fns[id] = name; if (kind == "fn" && object ~ /\/app\.so$/) ran[fns[id]] = 1 }
  }
  END { for (f in ran) { sub(/'\''[0-9]+$/, "", f); print f } }' "$tmp/calls-out" "$tmp/calls-warm" "$tmp/calls-in" | sort -u >"$tmp/ran"
# Only names app.so defines as code.
nm --defined-only "$build/data/app.so" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }' >"$tmp/code"
awk '{ print $2 }' "$tmp/code" | sort -u >"$tmp/defined"
comm -12 "$tmp/ran" "$tmp/defined" >"$tmp/started"
# The linker folds functions of identical code into one, and the profile
# names each folded address by one of its names only: every name of a
# started address is listed, so a build that folds otherwise still finds its
# start-up functions in the list.
awk 'NR == FNR { started[$1] = 1; next }
     { names[$1] = names[$1] " " $2; if ($2 in started) at[$1] = 1 }
     END { for (a in at) { n = split(names[a], list, " "); for (i = 1; i <= n; i++) print list[i] } }' \
  "$tmp/started" "$tmp/code" | sort -u >"$tmp/listed"
{
  echo "# The functions of app.so that run at start, signed out (cold and warm) and signed in, written by"
  echo "# scripts/start-order.sh; the release link places them first."
  cat "$tmp/listed"
} >"$out"
echo "start-order: $(($(wc -l <"$out") - 2)) functions written to lib/start-order.txt"
