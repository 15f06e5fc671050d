#!/usr/bin/env bash
# The installed game, as a player starts it from the desktop's menu: installed into a temporary
# prefix, started from an unrelated, empty working directory with XDG_DATA_HOME pointing at a fresh
# folder. The window comes up without an error box, the first run fills the per-user folder from
# the templates, the working directory stays empty, and a player created in the first run is still
# there after a second one.
# usage: installed_game.sh BUILD_DIR CHECKER OUT_DIR
set -euo pipefail
source "$(dirname "$0")/drive.sh"
run_under_xvfb "$0" "$@"

build=$1 checker=$2 out=$3
mkdir -p "$out"
work=$(mktemp -d)
trap 'stop_game; rm -rf "$work"' EXIT
log=$work/game.log
prefix=$work/prefix data=$work/data cwd=$work/cwd
mkdir "$cwd" "$work/home"

cmake --install "$build" --prefix "$prefix" >/dev/null
game=$prefix/bin/tarvelo
[[ -x $game ]] || fail "$game was not installed"
if readelf -d "$game" | grep -Eq 'RPATH|RUNPATH'; then
  fail "the installed program carries a search path for libraries"
fi

name="Ilka"
password="install-Secret4"
cd "$cwd"
export HOME=$work/home XDG_DATA_HOME=$data

# First run: the per-user folder does not exist yet.
start_game "$game"
expect_no_error_box
import -window "$wid" "$out/installed-game.png" 2>/dev/null || true
new_player "$name" "$password"
expect_no_error_box
exit_game

folder=$data/tarvelo
[[ -d $folder ]] || fail "$folder was not created"
[[ $(ls -A "$folder" | sort | tr '\n' ' ') == "Opt.dat Rec.dat " ]] ||
  fail "$folder holds: $(ls -A "$folder" | tr '\n' ' ')"
[[ $(stat -c %s "$folder/Opt.dat") == 5208 ]] || fail "Opt.dat is $(stat -c %s "$folder/Opt.dat") bytes"
[[ $(stat -c %s "$folder/Rec.dat") == 3560 ]] || fail "Rec.dat is $(stat -c %s "$folder/Rec.dat") bytes"
"$checker" "$folder/Rec.dat" "$name" "$password"
[[ -z $(ls -A "$cwd") ]] || fail "the working directory got: $(ls -A "$cwd" | tr '\n' ' ')"
[[ -z $(ls -A "$prefix/share/tarvelo/templates" | grep -v -x -e Opt.dat -e Rec.dat) ]] ||
  fail "the game wrote into its installed files"

# Second run: the player's files are read, not replaced by the templates. The game saves its
# registry at exit, so the player is in Rec.dat afterwards only if this run loaded it.
start_game "$game"
expect_no_error_box
exit_game
"$checker" "$folder/Rec.dat" "$name" "$password"
[[ -z $(ls -A "$cwd") ]] || fail "the working directory got: $(ls -A "$cwd" | tr '\n' ' ')"
echo "installed game: per-user folder filled and kept, working directory untouched"
