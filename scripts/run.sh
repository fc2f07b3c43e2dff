#!/usr/bin/env bash
# Sets up the machine, builds the application and the local school server,
# starts the server and runs the application against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELMORA_BUILD_DIR:-$root/build}"
state="$root/.run"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel --target velmora app school-server

# The settings written here hold the test secrets.
mkdir -p "$state"
chmod 700 "$state"
bash "$root/scripts/make-cert.sh" "$state/certs"
rm -f "$state/settings.json"
"$build/server/school-server" --port "${VELMORA_SERVER_PORT:-0}" \
  --cert "$state/certs/server.pem" --key "$state/certs/server.key" --ca "$state/certs/ca.pem" \
  --settings-out "$state/settings.json" \
  ${VELMORA_ANNOUNCE_VERSION:+--announce-version "$VELMORA_ANNOUNCE_VERSION"} &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -s "$state/settings.json" ] && break
  kill -0 $server 2>/dev/null || { echo "the local school server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$state/settings.json" ] || { echo "the local school server did not start in time" >&2; exit 1; }

export VELMORA_SETTINGS="$state/settings.json"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running inside a virtual X server." >&2
  xvfb-run -a -s "-screen 0 1920x1080x24" "$build/velmora" "$@"
else
  "$build/velmora" "$@"
fi
