# shellcheck shell=bash disable=SC2154 # root, game_dir, tarvelo and datafiles are the sourcing script's
# The desktop of the end-to-end scripts, sourced by them: a private X server with a window manager,
# fresh runtime folders, the game started on them, and waits that poll. The script that sources it
# sets root (a scratch folder), game_dir, tarvelo and datafiles, and kills xpid, wmpid and pid at
# its exit.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Waits until `$@` succeeds: tries it at most $limit times (default 100), a tenth of a second apart.
wait_until() {
  local limit=${limit:-100}
  for _ in $(seq 1 "$limit"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# A private X server with openbox on it; DISPLAY names it.
start_desktop() {
  exec 9>"$root/display"
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xpid=$!
  exec 9>&-
  limit=100 wait_until test -s "$root/display" || fail "no X server"
  export DISPLAY=":$(head -n 1 "$root/display")"
  openbox >"$root/openbox.log" 2>&1 &
  wmpid=$!
  limit=100 wait_until window_manager_ready || {
    kill -0 "$wmpid" 2>/dev/null || echo "-- the window manager ended: $(cat "$root/openbox.log")" >&2
    fail "no window manager on $DISPLAY"
  }
}
# The window manager has taken over the screen once it names its check window on the root window.
# xprop succeeds whether the property is there or not, so its output is what tells: a game started
# before would map its window while the window manager is still starting, and may never be shown.
window_manager_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
stop_desktop() {
  kill "$wmpid" "$xpid" 2>/dev/null || true
  wait "$wmpid" "$xpid" 2>/dev/null || true
  wmpid= xpid=
}

# A fresh runtime folder: the game's files, a fresh Opt.dat and an empty Rec.dat.
new_folder() {
  local folder=$root/$1
  mkdir -p "$folder"
  cp -r "$game_dir"/. "$folder"/
  rm -f "$folder/Opt.dat" "$folder/Rec.dat" "$folder/tarvelo" "$folder/.tarvelo.lock" # never a running game's
  "$datafiles" "$folder" >/dev/null
  cp "$tarvelo" "$folder/tarvelo"
  echo "$folder"
}

# What a game that shows no window is doing: its state, the windows on the display, and where each
# of its threads is (when gdb is installed).
describe_game() {
  echo "-- the game, process $1: $(grep '^State' "/proc/$1/status" 2>/dev/null || echo 'ended')" >&2
  xwininfo -root -tree 2>/dev/null | grep '"' | head -n 20 >&2 || true
  if command -v gdb >/dev/null && kill -0 "$1" 2>/dev/null; then
    timeout 60 gdb -p "$1" -batch -ex 'thread apply all bt 15' 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
  fi
  if [[ -n ${wmpid:-} ]]; then
    echo "-- the window manager, process $wmpid: $(grep '^State' "/proc/$wmpid/status" 2>/dev/null || echo 'ended')" >&2
    if command -v gdb >/dev/null && kill -0 "$wmpid" 2>/dev/null; then
      timeout 60 gdb -p "$wmpid" -batch -ex 'bt 15' 2>/dev/null | grep '^#' >&2 || true
    fi
  fi
}

# Starts the game of a folder and waits for its main window: sets pid, wid and menu.
start_game() {
  (cd "$1" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy exec ./tarvelo --seed 22 >"$1/run.log" 2>&1) &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tarvelo$' | head -n 1) || true
  [[ -n $wid ]] || { cat "$1/run.log" >&2; describe_game "$pid"; fail "no window of the game"; }
  local height
  height=$(xdotool getwindowgeometry --shell "$wid" | awk -F= '/HEIGHT/{print $2}')
  menu=$((height - 514))
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
}

focus_main() { xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"; }
window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
