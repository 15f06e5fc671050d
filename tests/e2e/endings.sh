#!/usr/bin/env bash
# A player's progress survives every way the game can end, and a second start for the same player
# files never runs a second game. Each case runs the real game on a private X server with a window
# manager and a session bus of its own:
#   - a new player wins picture 1 (mouse clicks on the real window), answers the win box, whose text
#     is read back from it, and sees the whole picture; then, after the closing click on the board
#     or before it, the game is ended by SIGTERM, SIGINT, SIGHUP, SIGKILL or the end of its X server;
#     a new start finds the player with picture 2 open. A game whose X server is gone must end by
#     itself, with a status of its own rather than by a signal;
#   - a second start with the same player folder ends at once with status 0 and the first window is
#     the active one; a start with another folder runs beside it; without a session bus, the second
#     start says that the game runs and ends with status 0.
# CASE picks one of them: TERM, INT, HUP, KILL, xserver (the ending by each after the closing
# click), TERM-before-close, KILL-before-close, xserver-before-close (the ending while the whole
# picture waits for its closing click) or second-start. The cases share nothing, so CTest runs them
# as tests of their own, side by side. Nothing waits a fixed time: each step polls for the state it
# needs, with a limit.
# usage: endings.sh GAME_DIR TARVELO DATAFILES_TOOL CHECKER CASE
set -euo pipefail

game_dir=$1 tarvelo=$2 datafiles=$3 checker=$4 case=$5
here=$(cd "$(dirname "$0")" && pwd)
case $case in
  TERM | INT | HUP | KILL | xserver) ending=$case closing_click=1 ;;
  TERM-before-close | KILL-before-close | xserver-before-close) ending=${case%-before-close} closing_click=0 ;;
  second-start) ;;
  *)
    echo "endings.sh: unknown case $case (TERM, INT, HUP, KILL, xserver, TERM-before-close," \
      "KILL-before-close, xserver-before-close or second-start)" >&2
    exit 2
    ;;
esac
root=$(mktemp -d)
export XDG_CONFIG_HOME=$root/config # the window's kept size, never in the user's own settings
xpid= wmpid= pid= buspid=
cleanup() {
  for p in $pid $wmpid $xpid $buspid; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT

# shellcheck source=tests/e2e/desktop.sh
source "$here/desktop.sh"

# A session bus with its accessibility bus running, and the game's accessibility on: its boxes can
# be read then. The accessibility bus starts on the first call to it; a game started before it
# would not offer itself on it.
start_accessibility() {
  eval "$(dbus-launch --sh-syntax)"
  buspid=$DBUS_SESSION_BUS_PID
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
    fail "no accessibility bus"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
boxes() { xdotool search --onlyvisible --name '^Tarvelo$' 2>/dev/null | wc -l; }
result_box_shown() { (($(boxes) > 1)); }
no_result_box() { ! result_box_shown; }
window_gone() { ! window_named "$1"; }
# The window named so is shown and has the keyboard, so that keys typed now reach it.
window_active() {
  local found
  found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
  [[ -n $found && $(xdotool getactivewindow 2>/dev/null) == "$found" ]] ||
    { [[ -n $found ]] && xdotool windowactivate "$found" 2>/dev/null; false; }
}

# A checksum of what the main window shows; the window is still when it shows the same twice in a
# row a fifth of a second apart (never during a match, whose line animation goes round).
window_picture() { { import -window "$wid" rgb:- 2>/dev/null || true; } | md5sum; }
window_differs_from() { [[ $(window_picture) != "$1" ]]; }
window_still() {
  local before
  before=$(window_picture)
  sleep 0.2
  [[ $(window_picture) == "$before" ]]
}
# Runs the click or key given and waits until the main window shows something else.
change_window() {
  local before
  before=$(window_picture)
  "$@"
  limit=100 wait_until window_differs_from "$before" || fail "the window did not change after $*"
}

# The result box: a second window titled like the main window. Its text is read from the
# accessibility bus, as a screen reader reads it.
# find_result_box sets box to it while it is shown.
find_result_box() {
  box=$(xdotool search --onlyvisible --name '^Tarvelo$' 2>/dev/null | grep -vx "$wid" | head -n 1) || true
  [[ -n $box ]]
}
box_texts() { /usr/bin/python3 "$here/box_texts.py" Tarvelo 2>/dev/null; }
box_says() { box_texts | grep -qxF "$1"; }

# Picture 2 is open to Mira in the Rec.dat on disk.
won_on_disk() { "$checker" "$folder/Rec.dat" Mira e2e-Secret7 5 >/dev/null 2>&1; }

# Game > New player "Mira", Game > Single game, picture 1 won by clicking its cells, the win box
# read and answered with Enter: the whole picture is on show and waits for its closing click.
play_and_win() {
  focus_main
  xdotool key alt+g n
  limit=100 wait_until window_active '^New player$' || fail "no new-player dialog"
  xdotool type --delay 20 Mira; xdotool key Tab
  xdotool type --delay 20 e2e-Secret7; xdotool key Tab
  xdotool type --delay 20 e2e-Secret7; xdotool key Return
  limit=50 wait_until window_gone '^New player$' || fail "the new-player dialog stayed"
  focus_main
  xdotool key F2
  limit=100 wait_until window_active '^Single game$' || fail "no single-game dialog"
  xdotool key Down Tab
  xdotool type --delay 20 e2e-Secret7
  xdotool key Return
  limit=50 wait_until window_gone '^Single game$' || fail "the single-game dialog stayed"
  focus_main
  # The gallery: once it has settled, the first picture of Cars starts the game on its board.
  limit=100 wait_until window_still || fail "the gallery did not settle"
  change_window click $((40 + 48)) $((menu + 88 + 28))
  # Every cell, row by row, until the result box appears: a click off the player's line does
  # nothing, so each click waits for the box only a little while.
  local finished=0
  for _ in $(seq 1 8); do
    for r in 1 2 3; do
      for c in 1 2 3; do
        click $(((c - 1) * 187 + 93)) $((menu + 50 + (r - 1) * 152 + 76))
        if limit=3 wait_until result_box_shown; then finished=1; break 3; fi
      done
    done
  done
  ((finished)) || fail "the match did not end"
  limit=50 wait_until box_says 'Mira. You are the winner! We congratulate you!' ||
    fail "the result box is not the win box: it says '$(box_texts | tr '\n' ' ')'"
  local box
  limit=50 wait_until find_result_box || fail "the win box is gone before it was answered"
  xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
  xdotool key Return
  limit=50 wait_until no_result_box || fail "the win box stayed"
  focus_main
  # The whole picture: the line animation has stopped with the match, the window holds still.
  limit=100 wait_until window_still || fail "the won picture is not on show (the window keeps changing)"
}

# Waits for the game to end and sets `status` to its exit status (not in a subshell: only this
# shell can wait for its child).
ended() {
  limit=100 wait_until bash -c "! kill -0 $pid 2>/dev/null" || fail "the game did not end"
  status=0
  wait "$pid" || status=$?
  pid=
}

# ---- every way of ending the game keeps what was played
if [[ $case != second-start ]]; then
  if ((closing_click)); then echo "== ending by $ending after the closing click"; else echo "== ending by $ending before the closing click"; fi
  start_desktop
  start_accessibility
  folder=$(new_folder "end-$case")
  start_game "$folder"
  play_and_win
  if ((closing_click)); then
    change_window click 8 $((menu + 500)) # the closing click: the gallery shows
  fi
  # The player looks at what is shown for a while; the won picture is on disk by then. If it is
  # not, the game is ended all the same: the check after it tells what was lost.
  limit=100 wait_until won_on_disk || echo "picture 2 is not on disk 10 s after the win" >&2
  kill -0 "$pid" 2>/dev/null || fail "the game ended before it was ended"
  case $ending in
    xserver) kill "$xpid" ;;
    *) kill -s "$ending" "$pid" ;;
  esac
  ended
  case $ending in
    TERM | INT | HUP) [[ $status == 0 ]] || fail "SIG$ending: exit status $status, not 0" ;;
    KILL) [[ $status == 137 ]] || fail "SIGKILL: exit status $status" ;;
    # The window system lost, Qt ends the program with a status of its own: anything but a signal
    # (a crash on the way out, in a thread or a destructor, would be one).
    xserver) ((status > 0 && status < 128)) || fail "the X server gone: exit status $status, not 1..127" ;;
  esac
  grep -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$folder/run.log" && fail "sanitizer report"
  stop_desktop
  "$checker" "$folder/Rec.dat" Mira e2e-Secret7 5 || fail "after $case: Mira and picture 2 are not on disk"
  echo "ok: $case (status $status)"
  exit 0
fi

# ---- one copy per player folder
echo "== a second start"
start_desktop
eval "$(dbus-launch --sh-syntax)"
first=$(new_folder first)
start_game "$first"
first_pid=$pid first_wid=$wid
# Another window takes the focus; the second start must bring the first back.
other=$(new_folder other)
start_game "$other"
other_pid=$pid other_wid=$wid
other_active() {
  [[ $(xdotool getactivewindow 2>/dev/null) == "$other_wid" ]] || { xdotool windowactivate "$other_wid" 2>/dev/null; false; }
}
limit=100 wait_until other_active || fail "the other folder's window is not active"
(cd "$first" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy timeout 20 ./tarvelo >"$first/second.log" 2>&1) ||
  fail "the second start ended with status $?"
limit=50 wait_until bash -c "[[ \$(xdotool getactivewindow) == $first_wid ]]" ||
  fail "the first window is not the active one after the second start"
[[ $(xdotool search --onlyvisible --name '^Tarvelo$' | wc -l) == 2 ]] || fail "a second game window is open"
kill -0 "$other_pid" || fail "the game of the other folder does not run beside the first"
kill -TERM "$first_pid" "$other_pid"
pid=$first_pid; ended; [[ $status == 0 ]] || fail "the first copy ended with status $status"
pid=$other_pid; ended; [[ $status == 0 ]] || fail "the other copy ended with status $status"
kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID

echo "== a second start without a session bus"
start_game "$first"
first_pid=$pid
(cd "$first" && QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy exec ./tarvelo >"$first/second.log" 2>&1) &
second=$!
# Sets box to the second start's box once it is shown.
second_box() {
  box=$(xdotool search --onlyvisible --pid "$second" --name '^Tarvelo$' 2>/dev/null | head -n 1) || true
  [[ -n $box ]]
}
limit=100 wait_until second_box || fail "the second start said nothing"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
xdotool key Return
pid=$second; ended
[[ $status == 0 ]] || fail "the second start without a bus ended with status $status"
kill -TERM "$first_pid"
pid=$first_pid; ended; [[ $status == 0 ]] || fail "the first copy ended with status $status"
stop_desktop
echo "ok: second start"
