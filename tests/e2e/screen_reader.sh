#!/usr/bin/env bash
# The game played through the accessibility bus, as a screen reader sees it: a private X server, a
# private D-Bus session with its accessibility bus, and screen_reader.py listening and pressing keys.
# usage: screen_reader.sh GAME_DIR TARVELO DATAFILES_TOOL
set -euo pipefail
source "$(dirname "$0")/../install/drive.sh"
run_under_xvfb "$0" "$@"

game_dir=$1 tarvelo=$2 datafiles=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$game_dir"/. "$work"/
rm -f "$work/Opt.dat" "$work/Rec.dat" "$work/tarvelo" "$work/game.log"
"$datafiles" "$work" >/dev/null # a fresh Opt.dat (English) and an empty Rec.dat
cp "$tarvelo" "$work/tarvelo"
# The accessibility bus keeps its socket in the runtime folder: one of this run's own.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The session bus starts the accessibility bus when the game asks for it; both end with the session.
# Debian's own Python: python3-pyatspi and python3-gi are installed for it.
exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/screen_reader.py" "$work" --seed 22
