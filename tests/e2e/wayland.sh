#!/usr/bin/env bash
# The real game on Wayland: a headless weston (its debug mode lets a client take screenshots) with a
# private XDG_RUNTIME_DIR and session bus, and no X server. The game starts on Qt's wayland platform,
# shows its first paint (the screenshot holds more than the desktop's flat background), a second
# start with the same player folder ends at once with status 0 and leaves the first running, and
# SIGTERM ends the first with status 0. Neither start prints a Qt warning. The screenshot is kept in
# OUT_DIR as wayland.png. Skipped (status 77) only when weston cannot run here.
# usage: wayland.sh GAME_DIR TARVELO DATAFILES_TOOL OUT_DIR
set -euo pipefail

game_dir=$1 tarvelo=$2 datafiles=$3 out=$4
mkdir -p "$out"
root=$(mktemp -d)
weston_pid='' pid='' bus_pid=''
cleanup() {
  for p in $pid $weston_pid $bus_pid; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true # reaps them, without the shell's notice of each killed job
  rm -rf "$root"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}

# Waits until `$@` succeeds, at most $limit tenths of a second (default 100).
wait_until() {
  local limit=${limit:-100}
  for _ in $(seq 1 "$limit"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

command -v weston >/dev/null || skip "weston is not installed (scripts/install-deps installs it)"
command -v weston-screenshooter >/dev/null || skip "weston-screenshooter is not installed"

# Nothing of a desktop this runs in may leak in: no X server to fall back to, the compositor's
# socket and the session bus in folders of this run.
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$root/runtime"
export XDG_RUNTIME_DIR=$root/runtime
export XDG_CONFIG_HOME=$root/config # the window's kept size, never in the user's own settings
# A flat background and no panel, so that the desktop alone is one colour; no locking when idle.
cat >"$root/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
background-color=0xff203040
panel-position=none
locking=false
EOF
socket='tarvelo-e2e'
weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --socket=$socket \
  --debug --config="$root/weston.ini" >"$root/weston.log" 2>&1 &
weston_pid=$!
if ! limit=100 wait_until test -S "$XDG_RUNTIME_DIR/$socket"; then
  tail -n 20 "$root/weston.log" >&2
  skip "weston's headless backend does not start here"
fi
export WAYLAND_DISPLAY=$socket

# Takes a screenshot of the whole output into $1.
screenshot() {
  rm -f "$root"/shots/wayland-screenshot-*.png
  mkdir -p "$root/shots"
  (cd "$root/shots" && weston-screenshooter) || return 1
  local shot
  shot=$(find "$root/shots" -name 'wayland-screenshot-*.png' | head -n 1)
  [[ -n $shot ]] && mv "$shot" "$1"
}
colours() { convert "$1" -format %k info:; }

# The desktop alone, once its shell has drawn the background: one flat colour.
background_drawn() {
  screenshot "$root/desktop.png" && [[ $(colours "$root/desktop.png") == 1 ]] &&
    [[ $(convert "$root/desktop.png" -format '%[hex:p{0,0}]' info:) == 203040* ]]
}
limit=100 wait_until background_drawn ||
  fail "no flat background in weston's screenshot: $(tail -n 5 "$root/weston.log")"

eval "$(dbus-launch --sh-syntax)"
bus_pid=$DBUS_SESSION_BUS_PID

# A fresh runtime folder: the game's files (no lock of a game started from the build folder), a
# fresh Opt.dat and an empty Rec.dat.
folder=$root/game
mkdir -p "$folder"
cp -r "$game_dir"/. "$folder"/
rm -f "$folder/Opt.dat" "$folder/Rec.dat" "$folder/tarvelo" "$folder/.tarvelo.lock"
"$datafiles" "$folder" >/dev/null
cp "$tarvelo" "$folder/tarvelo"

# Qt's warnings, such as "QStandardPaths: ..." or a logging category's "qt.qpa.wayland: ...".
no_qt_warning() {
  if grep -E '^(QStandardPaths|qt\.[a-z.]+:|QWayland|Warning: )' "$1" >&2; then
    fail "$2 printed a Qt warning (above)"
  fi
}

(cd "$folder" && QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy exec ./tarvelo >"$root/first.log" 2>&1) &
pid=$!
# The first paint: the output is no longer the flat desktop.
painted() {
  kill -0 "$pid" 2>/dev/null || { cat "$root/first.log" >&2; fail "the game ended at its start"; }
  screenshot "$root/shot.png" && (($(colours "$root/shot.png") > 100))
}
limit=300 wait_until painted || { cat "$root/first.log" >&2; fail "the game shows no window on Wayland"; }
cp "$root/shot.png" "$out/wayland.png"
grep -q 'libqwayland' "/proc/$pid/maps" || fail "the game does not run on Qt's wayland platform"
grep -q 'libqxcb' "/proc/$pid/maps" && fail "the game loaded the X11 platform"
# The window's area: the pixels that are not the background, at least the game's smallest window.
changed=$(compare -metric AE "$root/desktop.png" "$root/shot.png" null: 2>&1 || true)
changed=$(printf '%.0f' "${changed%% *}")
((changed > 400 * 300)) || fail "only $changed pixels of the screen changed"

# A second start with the same player folder hands over to the first and ends.
status=0
(cd "$folder" && QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy timeout 30 ./tarvelo >"$root/second.log" 2>&1) ||
  status=$?
[[ $status == 0 ]] || { cat "$root/second.log" >&2; fail "the second start ended with status $status"; }
kill -0 "$pid" 2>/dev/null || fail "the first game ended at the second start"
no_qt_warning "$root/second.log" "the second start"

kill -TERM "$pid"
limit=200 wait_until bash -c "! kill -0 $pid 2>/dev/null" || fail "the game did not end at SIGTERM"
status=0
wait "$pid" || status=$?
pid=
[[ $status == 0 ]] || { cat "$root/first.log" >&2; fail "SIGTERM: exit status $status, not 0"; }
no_qt_warning "$root/first.log" "the game"
echo "wayland: the game painted its window ($(colours "$out/wayland.png") colours, $changed pixels), a second start ended with 0, SIGTERM ended it with 0"
