# Sourced by the scripts that start the application signed in.
#
# start_private_keyring DIR: a private session bus with an unlocked keyring
# in DIR (a temporary folder), so a signed-in start stores its secrets
# nowhere but there. Sets bus to the bus's address and adds the bus's and
# the keyring's processes to the caller's pids; on failure calls the
# caller's fail with what did not start.
start_private_keyring() {
  local dir=$1 keyring=""
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$dir/bus" ] && break
    sleep 0.1
  done
  [ -s "$dir/bus" ] || fail "the private session bus did not start"
  bus=$(head -n1 "$dir/bus")
  mkdir -p "$dir/keyring/run" && chmod 700 "$dir/keyring/run"
  printf private | env -i PATH="$PATH" HOME="$dir/keyring" XDG_DATA_HOME="$dir/keyring/data" \
    XDG_RUNTIME_DIR="$dir/keyring/run" DBUS_SESSION_BUS_ADDRESS="$bus" \
    gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || fail "gnome-keyring-daemon did not start"
  for _ in $(seq 1 50); do
    keyring=$(DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
                /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets \
                2>/dev/null | awk '{ print $2 }') || keyring=""
    [ -n "$keyring" ] && break
    sleep 0.1
  done
  [ -n "$keyring" ] || fail "no keyring answered on the private bus"
  pids+=("$keyring")
}
