# Helpers for driving the real game in a real X window with xdotool, sourced by the scripts of this
# folder. They expect to run under Xvfb (see run_under_xvfb) and set `pid` and `wid`.

# Re-runs the calling script on a private X server, never on a desktop that happens to be there.
run_under_xvfb() {
  if [[ -z ${TARVELO_INSTALL_XVFB:-} ]]; then
    export TARVELO_INSTALL_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$@"
  fi
}

pid=
wid=
menu=

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Starts the game (the rest of the line is the command) with its output in $log, and waits for its
# main window: the 560-pixel-wide window, not an error box that came first.
start_game() {
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$@" >"$log" 2>&1 &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || true
  [[ -n $wid ]] || { cat "$log" >&2; fail "no window of the game appeared"; }
  local width height
  read -r width height < <(xdotool getwindowgeometry --shell "$wid" | awk -F= '/WIDTH/{w=$2} /HEIGHT/{h=$2} END{print w, h}')
  if ((width != 560)); then
    import -window root "$out/error-box.png" 2>/dev/null || true
    fail "a ${width}x${height} box came up instead of the main window (see $out/error-box.png)"
  fi
  menu=$((height - 514)) # the menu bar stands above the 560 x 514 client area
  xdotool windowfocus --sync "$wid"
  # The music starts once the window is painted, a second at most; a failed track would show its box.
  sleep 2
}

# Error boxes are further top-level windows titled like the main window.
expect_no_error_box() {
  local windows
  windows=$(xdotool search --onlyvisible --name '^Tarvelo$' 2>/dev/null | wc -l)
  if ((windows != 1)); then
    import -window root "$out/error-box.png" 2>/dev/null || true
    fail "$windows windows titled Tarvelo: an error box is open (see $out/error-box.png)"
  fi
}

click() {
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  sleep "${3:-0.25}"
}
game_menu() { click 20 $((menu / 2)) 0.5; }

wait_window() {
  local found
  found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || true
  [[ -n $found ]] || fail "no window named $1"
  echo "$found"
}

# Game > New player: name, password, repeat, Enter.
new_player() {
  local dialog
  game_menu
  xdotool key Down Return
  dialog=$(wait_window '^New player$')
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 30 "$1"
  xdotool key Tab
  xdotool type --delay 30 "$2"
  xdotool key Tab
  xdotool type --delay 30 "$2"
  xdotool key Return
  sleep 0.7
  xdotool windowfocus --sync "$wid"
}

# Game > Exit, and the process ends.
exit_game() {
  game_menu
  xdotool key Up Return
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not exit"
  wait "$pid" || fail "the game exited with status $?"
  pid=
}

stop_game() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
  fi
}
