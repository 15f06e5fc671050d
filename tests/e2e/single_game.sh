#!/usr/bin/env bash
# Plays Tarvelo as a player would, in a real window under Xvfb driven by xdotool: the list of keys
# (Ctrl+?), Game > New player, Game > Single game, the first picture, cells of the player's row
# until the match ends, the result box; then a second game with the keyboard alone, and Ctrl+Q. The game must
# end by itself with status 0 and without a sanitizer report. Then checks the Rec.dat that the game
# wrote. The boards are dealt from a fixed seed, with which clicking the cells in reading order wins
# picture 1 and taking the keys' cell with Space wins picture 2: the player ends with pictures 2 and
# 3 open. Screenshots go to OUT_DIR.
# usage: single_game.sh GAME_DIR TARVELO DATAFILES_TOOL CHECKER OUT_DIR
set -euo pipefail
source "$(dirname "$0")/../install/drive.sh"
run_under_xvfb "$0" "$@"

game_dir=$1 tarvelo=$2 datafiles=$3 checker=$4 out=$5
mkdir -p "$out"
work=$(mktemp -d)
trap 'stop_game; rm -rf "$work"' EXIT
log=$work/game.log

copy_runtime_folder "$game_dir" "$work"
"$datafiles" "$work" >/dev/null # a fresh Opt.dat (English) and an empty Rec.dat
cp "$tarvelo" "$work/tarvelo"

name="Mira"
password="e2e-Secret7"
seed=22

cd "$work"
start_game ./tarvelo --seed "$seed"
expect_no_error_box
echo "window $wid, menu bar $menu px, $layout device pixels per pixel of the layout"

# Ctrl+? (Ctrl+Shift+/ on this keyboard) lists the keys; Escape closes the list.
xdotool key ctrl+question
shortcuts=$(wait_window '^Keyboard shortcuts$')
import -window root "$out/shortcuts.png" 2>/dev/null || true
xdotool windowfocus --sync "$shortcuts"
xdotool key Escape
wait_window_gone '^Keyboard shortcuts$'
xdotool windowfocus --sync "$wid"

new_player "$name" "$password"

# Game > Single game: choose the player, type the password, Enter.
sign_in() {
  local dialog
  dialog=$(wait_window '^Single game$')
  xdotool windowfocus --sync "$dialog"
  xdotool key Down Tab
  xdotool type --delay 30 "$password"
  xdotool key Return
  wait_window_gone '^Single game$'
  xdotool windowfocus --sync "$wid"
  wait_still
}
game_menu
xdotool key Down Down Return
sign_in

# The first picture of the Cars column: a 3 x 3 board.
change_window click $((40 + 48)) $((88 + 28))

# Click every cell, row by row, until the result box appears; illegal clicks do nothing. The line
# animation keeps the window changing, so each click waits only for the box, a little while.
result_box() { boxes_more_than 1; }
finished=0
for round in $(seq 1 8); do
  for r in 1 2 3; do
    for c in 1 2 3; do
      click $(((c - 1) * 187 + 93)) $((50 + (r - 1) * 152 + 76))
      if wait_briefly result_box; then
        finished=1
        break 3
      fi
    done
  done
done
((finished == 1)) || fail "the match did not end"
import -window root "$out/result.png" 2>/dev/null || true
xdotool key Return
wait_for "the result box to close" 20 not boxes_more_than 1
xdotool windowfocus --sync "$wid"
# One click on the board area away from the thumbnails completes the won game: the gallery shows.
change_window click 8 500

# The run at another scale plays the first game only, which shows every scaled part: the gallery,
# the board, the result box and the won picture.
if [[ ${TARVELO_E2E_GAMES:-2} == 1 ]]; then
  import -window root "$out/gallery.png" 2>/dev/null || true
  xdotool key ctrl+q
  finish_game
  "$checker" "$work/Rec.dat" "$name" "$password" 5
  echo "single game at scale $scale: a picture won, the game ended cleanly"
  exit 0
fi

# A second game with the keyboard alone: Single game by its key, the player chosen and the password
# typed, the newest picture (the second, just won open) chosen with the arrows, every move made with
# Space on the cursor's cell, the result box and the closing click by Enter, and Ctrl+Q to leave.
xdotool key F2
sign_in
change_window xdotool key Down # shows the gallery's frame, on picture 2
change_window xdotool key Return
finished=0
for _ in $(seq 1 40); do
  xdotool key space
  if wait_briefly result_box; then
    finished=1
    break
  fi
done
((finished == 1)) || fail "the game played from the keyboard did not end"
import -window root "$out/keyboard-result.png" 2>/dev/null || true
xdotool key Return
wait_for "the result box to close" 20 not boxes_more_than 1
xdotool windowfocus --sync "$wid"
change_window xdotool key Return # the closing click of the won picture: the gallery shows
xdotool key ctrl+q
finish_game

# Both pictures won: the second and the third of Cars are open.
"$checker" "$work/Rec.dat" "$name" "$password" 6
echo "single game: two pictures won, the game ended cleanly"
