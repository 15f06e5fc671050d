#!/usr/bin/env bash
# What Orca says while screen_reader.py plays: Orca (Debian's `orca`, not installed by install-deps)
# runs beside the game with its speech and braille output off, and its debug log keeps every
# utterance it would have spoken; they are printed at the end. Not a CTest test: run it by hand.
# usage: orca_speech.sh GAME_DIR TARVELO DATAFILES_TOOL
set -euo pipefail
command -v orca >/dev/null || { echo "orca is not installed" >&2; exit 1; }
source "$(dirname "$0")/../install/drive.sh"
run_under_xvfb "$0" "$@"

game_dir=$1 tarvelo=$2 datafiles=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game_dir"/. "$work"/
rm -f "$work/Opt.dat" "$work/Rec.dat" "$work/tarvelo" "$work/game.log"
"$datafiles" "$work" >/dev/null
cp "$tarvelo" "$work/tarvelo"
mkdir -p "$work/home"

# A key every 0.7 s, as a listener presses them: Orca drops what a later key made obsolete.
HOME=$work/home TARVELO_SR_PAUSE=0.7 dbus-run-session -- bash -c '
  orca -d speech -d braille -d main-window -d splash-window --debug-file "$1/orca.log" -u "$1/prefs" \
    >"$1/orca.out" 2>&1 &
  orca=$!
  for _ in $(seq 1 100); do grep -q "Screen reader on\|ORCA: Orca initialized" "$1/orca.log" 2>/dev/null && break; sleep 0.1; done
  status=0
  /usr/bin/python3 "$2/screen_reader.py" "$1" --seed 22 >"$1/driver.out" 2>&1 || status=$?
  kill "$orca"
  wait "$orca" 2>/dev/null || true
  exit "$status"
' orca-run "$work" "$here" || { cat "$work/driver.out" >&2; exit 1; }
grep "SPEECH OUTPUT" "$work/orca.log" | sed "s/^[0-9:.]* - SPEECH OUTPUT: //; s/{.*}\$//"
