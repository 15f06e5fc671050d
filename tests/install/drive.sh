# Helpers for driving the real game in a real X window with xdotool, sourced by the install scripts
# of this folder and by the end-to-end game (tests/e2e). They expect to run under Xvfb (see
# run_under_xvfb), and the sourcing script sets `log` (the game's output) and `out` (a folder for
# screenshots). They set `pid` and `wid`. Nothing waits a fixed time: every step waits for the state
# it needs (a window, a window gone, a picture that stopped changing, the process gone), with a
# limit, and fails when the limit passes.

# Copies the build's runtime folder GAME_DIR into the folder DEST for a test of its own: the game's
# files only. What belongs to a run of the game there stays behind: the player's files and what
# their saves leave, the program (the caller puts the one under test in place), and the lock of a
# game that runs there meanwhile (one started by `make run` while the tests run).
copy_runtime_folder() {
  local from=$1 to=$2
  mkdir -p "$to"
  cp -r "$from"/. "$to"/
  rm -rf "$to/Opt.dat" "$to/Rec.dat" "$to/tarvelo" "$to/.tarvelo.lock" "$to"/.Opt.dat.* "$to"/.Rec.dat.* \
    "$to/game.log"
}

# Re-runs the calling script on a private X server, never on a desktop that happens to be there,
# and ends with the script's status. The server takes a free display itself and names it once it
# accepts clients (-displayfd), so scripts may start their servers at the same time: unlike
# `xvfb-run -a`, two of them never pick the same display.
run_under_xvfb() {
  if [[ -n ${TARVELO_XVFB:-} ]]; then
    return
  fi
  local named xvfb status=0 _
  named=$(mktemp)
  Xvfb -displayfd 9 -screen 0 "${TARVELO_XVFB_SCREEN:-1024x768x24}" -nolisten tcp 9>"$named" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 300); do
    [[ -s $named ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -s $named ]]; then
    kill "$xvfb" 2>/dev/null || true
    rm -f "$named"
    echo "FAILED: the X server did not start" >&2
    exit 1
  fi
  TARVELO_XVFB=1 DISPLAY=":$(head -n 1 "$named")" bash "$@" || status=$?
  rm -f "$named"
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  exit "$status"
}

pid=
wid=
menu=
# The window's scale (QT_SCALE_FACTOR, whole numbers only). Coordinates given to `click` are those
# of the default 560 x 514 layout of the client area (below the menu bar); on a screen too small for
# the window at this scale the layout is shrunk, and `layout` (device pixels per pixel of the
# layout), `layout_x` (where the layout begins across) and `menu` (the menu bar's height in device
# pixels) say where it lies.
scale=${QT_SCALE_FACTOR:-1}
layout=$scale
layout_x=0

fail() {
  echo "FAILED: $*" >&2
  if [[ -n ${log:-} && -s $log ]]; then
    echo "-- the game's output:" >&2
    tail -n 40 "$log" >&2
  fi
  exit 1
}

# wait_for WHAT SECONDS COMMAND...: runs the command every tenth of a second until it succeeds;
# fails naming WHAT once SECONDS have passed.
wait_for() {
  local what=$1 limit=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < deadline)) || fail "waited $limit s for $what"
    sleep 0.1
  done
}
not() { ! "$@"; }
# wait_briefly COMMAND...: the same for a fifth of a second at most, without failing: for a state
# that may not come (a click on a cell off the mover's line does nothing).
wait_briefly() {
  local poll
  for poll in 1 2 3; do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

game_running() { kill -0 "$pid" 2>/dev/null; }
window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# The number of top-level windows titled like the main window: error and result boxes are titled so.
boxes() { xdotool search --onlyvisible --name '^Tarvelo$' 2>/dev/null | wc -l; }
boxes_more_than() { (($(boxes) > $1)); }

# A checksum of what the main window shows.
window_picture() { import -window "$wid" rgb:- 2>/dev/null | md5sum; }
window_differs_from() { [[ $(window_picture) != "$1" ]]; }
# The main window shows the same picture twice in a row, a fifth of a second apart: what a key or a
# dialog started has ended. Not during a match, whose line animation goes round while it waits.
window_still() {
  local before
  before=$(window_picture)
  sleep 0.2
  [[ $(window_picture) == "$before" ]]
}
wait_still() { wait_for "the window to settle" 20 window_still; }
# Runs the command given (a click or a key) and waits until the main window shows something else.
change_window() {
  local before
  before=$(window_picture)
  "$@"
  wait_for "the window to change after $*" 20 window_differs_from "$before"
}

# Starts the game (the rest of the line is the command) with its output in $log, and waits for its
# main window: the 560-pixel-wide window, not an error box that came first. Then waits for the
# music to have been asked for (the sound library is loaded then), since a track that fails to
# play shows a box, and for the window to settle.
start_game() {
  # The window's kept size goes beside the log, never into the user's own settings.
  XDG_CONFIG_HOME="$(dirname "$log")/config" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$@" >"$log" 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || true
  [[ -n $wid ]] || fail "no window of the game appeared"
  local width height
  read -r width height < <(xdotool getwindowgeometry --shell "$wid" | awk -F= '/WIDTH/{w=$2} /HEIGHT/{h=$2} END{print w, h}')
  # The main window is about as tall as wide (its 560 x 514 client area, shrunk on a small screen,
  # and the menu bar), at least the layout's smallest width; a message box is much wider than tall.
  if ((width < 336 * scale || width * 10 > height * 12 || width * 10 < height * 9)); then
    import -window root "$out/error-box.png" 2>/dev/null || true
    fail "a ${width}x${height} box came up instead of the main window (see $out/error-box.png)"
  fi
  # The window opens as wide as its layout: 560 pixels at the scale, or fewer on a small screen,
  # whose client area is then as tall as the shrunk layout; the menu bar takes the rest.
  read -r layout layout_x menu < <(awk -v w="$width" -v h="$height" -v s="$scale" 'BEGIN {
    f = w / 560; client = int(514 * w / 560 / s + 0.5) * s; if (w == 560 * s) client = 514 * s
    if (client / 514 < f) f = client / 514
    printf "%.6f %d %d\n", f, (w - int(560 * f + 0.5)) / 2, h - client }')
  xdotool windowfocus --sync "$wid"
  wait_for "the game to load its sound library" 20 grep -q libfluidsynth "/proc/$pid/maps"
  wait_still
}

# Error boxes are further top-level windows titled like the main window.
expect_no_error_box() {
  local windows
  windows=$(boxes)
  if ((windows != 1)); then
    import -window root "$out/error-box.png" 2>/dev/null || true
    fail "$windows windows titled Tarvelo: an error box is open (see $out/error-box.png)"
  fi
}

# click X Y: a left click at (X, Y) of the client area's default layout.
click() {
  local x y
  read -r x y < <(awk -v x="$1" -v y="$2" -v f="$layout" -v ox="$layout_x" -v m="$menu" \
    'BEGIN { printf "%d %d\n", ox + x * f, m + y * f }')
  xdotool mousemove --window "$wid" "$x" "$y" click 1
}
game_menu() {
  xdotool mousemove --window "$wid" $((20 * scale)) $((menu / 2)) click 1
  wait_for "the Game menu" 10 window_menu_open
}
# An open menu is a further visible window of the game's process, without a title.
window_menu_open() { (($(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l) > 1)); }

wait_window() {
  local found
  found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || true
  [[ -n $found ]] || fail "no window named $1"
  echo "$found"
}
wait_window_gone() { wait_for "the window $1 to close" 20 not window_shown "$1"; }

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
  wait_window_gone '^New player$'
  xdotool windowfocus --sync "$wid"
  wait_still
}

# The game ends by itself (after Game > Exit or Ctrl+Q): within a limit, with status 0 and no
# sanitizer report in its output, so that a crash or a fault found at exit fails the script.
finish_game() {
  wait_for "the game to exit" 20 not game_running
  local status=0
  wait "$pid" || status=$?
  pid=
  ((status == 0)) || fail "the game exited with status $status"
  check_game_output
}

# A sanitizer build reports what it found in the game's output, and UBSan goes on afterwards.
check_game_output() {
  if grep -Eq 'ERROR: (AddressSanitizer|LeakSanitizer)|WARNING: ThreadSanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' "$log"; then
    fail "a sanitizer reported a fault"
  fi
}

# Game > Exit, and the process ends.
exit_game() {
  game_menu
  xdotool key Up Return
  finish_game
}

stop_game() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
  fi
}
