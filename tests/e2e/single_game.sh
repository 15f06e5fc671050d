#!/usr/bin/env bash
# Plays Tarvelo as a player would, in a real window under Xvfb driven by xdotool:
# Game > New player, Game > Single game, the first picture, cells of the player's row until the
# match ends, the result box; then a second game with the keyboard alone, and Ctrl+Q. Then checks
# the Rec.dat that the game wrote. The boards are dealt from a fixed seed, with which clicking the
# cells in reading order wins picture 1 and taking the keys' cell with Space wins picture 2: the
# player ends with pictures 2 and 3 open.
# usage: single_game.sh GAME_DIR TARVELO DATAFILES_TOOL CHECKER
set -euo pipefail

game_dir=$1 tarvelo=$2 datafiles=$3 checker=$4

# Always on a private X server of its own, never on a desktop that happens to be there.
if [[ -z ${TARVELO_E2E_XVFB:-} ]]; then
  export TARVELO_E2E_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$game_dir"/. "$work"/
rm -f "$work/Opt.dat" "$work/Rec.dat" "$work/tarvelo"
"$datafiles" "$work"          # a fresh Opt.dat (English) and an empty Rec.dat
cp "$tarvelo" "$work/tarvelo"

name="Mira"
password="e2e-Secret7"
seed=22

cd "$work"
# A real X window, whatever platform the test run chose for the offscreen suites.
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy ./tarvelo --seed "$seed" >"$work/stdout.log" 2>&1 &
pid=$!

wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
if [[ -z $wid ]]; then
  echo "the game window did not appear" >&2
  cat "$work/stdout.log" >&2
  exit 1
fi
xdotool windowfocus --sync "$wid"
sleep 0.5
read -r width height < <(xdotool getwindowgeometry --shell "$wid" | awk -F= '/WIDTH/{w=$2} /HEIGHT/{h=$2} END{print w, h}')
menu=$((height - 514))   # the menu bar stands above the 560 x 514 client area
echo "window $wid ${width}x${height}, menu bar $menu px"

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep "${3:-0.25}"; }
wait_window() {
  local found
  found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
  if [[ -z $found ]]; then
    echo "no window named $1" >&2
    import -window root "$work/missing-window.png" 2>/dev/null || true
    exit 1
  fi
  echo "$found"
}
boxes() { xdotool search --onlyvisible --name '^Tarvelo$' 2>/dev/null | wc -l; }
game_menu() { click 20 $((menu / 2)) 0.5; }

# Game > New player: name, password, repeat, Enter.
game_menu
xdotool key Down Return
dialog=$(wait_window '^New player$')
xdotool windowfocus --sync "$dialog"
xdotool type --delay 30 "$name"
xdotool key Tab
xdotool type --delay 30 "$password"
xdotool key Tab
xdotool type --delay 30 "$password"
xdotool key Return
sleep 0.7

# Game > Single game: choose the player, type the password, Enter.
xdotool windowfocus --sync "$wid"
game_menu
xdotool key Down Down Return
dialog=$(wait_window '^Single game$')
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key Down
xdotool key Tab
xdotool type --delay 30 "$password"
xdotool key Return
sleep 0.7

# The first picture of the Cars column: a 3 x 3 board.
xdotool windowfocus --sync "$wid"
click $((40 + 48)) $((menu + 88 + 28)) 0.7

# Click every cell, row by row, until the result box appears; illegal clicks do nothing.
finished=0
for round in $(seq 1 8); do
  for r in 1 2 3; do
    for c in 1 2 3; do
      click $(((c - 1) * 187 + 93)) $((menu + 50 + (r - 1) * 152 + 76)) 0.2
      if (($(boxes) > 1)); then
        finished=1
        break 3
      fi
    done
  done
done
if ((finished == 0)); then
  echo "the match did not end" >&2
  exit 1
fi
import -window root "$work/result.png" 2>/dev/null || true
xdotool key Return
sleep 0.5
# One click on the board area away from the thumbnails: completes a won game, nothing otherwise.
click 8 $((menu + 500)) 0.5

# A second game with the keyboard alone: Single game by its key, the player chosen and the password
# typed, the newest picture (the second, just won open) chosen with the arrows, every move made with
# Space on the cursor's cell, the result box and the closing click by Enter, and Ctrl+Q to leave.
xdotool windowfocus --sync "$wid"
xdotool key F2
dialog=$(wait_window '^Single game$')
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key Down Tab
xdotool type --delay 30 "$password"
xdotool key Return
sleep 0.7
xdotool windowfocus --sync "$wid"
xdotool key Down # shows the gallery's frame, on picture 2
sleep 0.2
xdotool key Return
sleep 0.7
finished=0
for _ in $(seq 1 40); do
  xdotool key space
  sleep 0.25
  if (($(boxes) > 1)); then
    finished=1
    break
  fi
done
if ((finished == 0)); then
  echo "the game played from the keyboard did not end" >&2
  exit 1
fi
import -window root "$work/keyboard-result.png" 2>/dev/null || true
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$wid"
xdotool key Return # the closing click of the won picture
sleep 0.5
xdotool key ctrl+q
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the game did not exit" >&2
  exit 1
fi
wait "$pid" || true
pid=

# Both pictures won: the second and the third of Cars are open.
"$checker" "$work/Rec.dat" "$name" "$password" 6
