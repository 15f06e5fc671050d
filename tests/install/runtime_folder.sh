#!/usr/bin/env bash
# The same program in a copy of the build's runtime folder, started from another, empty working
# directory: the player's files stay beside the game's files, nothing is written into the working
# directory, and no per-user folder is made. With "not-utf8" the copy's folder is named with bytes
# that are not UTF-8 (nu-\xff\xfe-dir): the game finds its files there all the same.
# usage: runtime_folder.sh GAME_DIR TARVELO DATAFILES_TOOL CHECKER OUT_DIR [not-utf8]
set -euo pipefail
source "$(dirname "$0")/drive.sh"
run_under_xvfb "$0" "$@"

game_dir=$1 tarvelo=$2 datafiles=$3 checker=$4 out=$5 naming=${6:-}
mkdir -p "$out"
work=$(mktemp -d)
trap 'stop_game; rm -rf "$work"' EXIT
log=$work/game.log
mkdir "$work/cwd" "$work/home"
game=$work/game
[[ $naming == not-utf8 ]] && game=$work/$'nu-\xff\xfe-dir'
mkdir "$game"
copy_runtime_folder "$game_dir" "$game"
"$datafiles" "$game" >/dev/null # a fresh Opt.dat and an empty Rec.dat, never the developer's
cp "$tarvelo" "$game/tarvelo"
# The registry holds password digests: the player files are the owner's only here too.
for file in Opt.dat Rec.dat; do
  [[ $(stat -c %a "$game/$file") == 600 ]] || fail "$file is $(stat -c %a "$game/$file"), not 600"
done

name="Tomas"
password="runtime-Secret5"
cd "$work/cwd"
export HOME=$work/home XDG_DATA_HOME=$work/data

start_game "$game/tarvelo"
expect_no_error_box
new_player "$name" "$password"
exit_game

"$checker" "$game/Rec.dat" "$name" "$password"
[[ -z $(ls -A "$work/cwd") ]] || fail "the working directory got: $(ls -A "$work/cwd" | tr '\n' ' ')"
[[ ! -e $work/data ]] || fail "a per-user folder was made: $(find "$work/data" | tr '\n' ' ')"
echo "runtime folder: the player's files stayed beside the game's files"
