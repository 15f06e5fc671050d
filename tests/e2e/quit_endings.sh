#!/usr/bin/env bash
# A quit signal ends the game within 2 s whatever it waits for, and the progress is on disk. Each
# case runs the real game on a private X server with a window manager (tests/e2e/desktop.sh):
#   box: SIGTERM while the error box of a failed save (Opt.dat is a folder) is open; the game ends
#   with status 0 and the player's win is on disk;
#   shutdown-box: SIGTERM when Opt.dat is a folder, so that the shutdown's own save fails: the
#   failure is written to standard error, no box waits, and a second SIGTERM ends what is left;
#   startup-box: SIGTERM while a box of the start-up is open (Opt.dat is missing), before the
#   game's event loop has begun: the game ends with status 0 and its loop never begins;
#   slow-disk: every fsync takes 3 s (a preloaded library delays it), so the shutdown's four of them
#   would take 12 s: the game is ended by the signal's default action within the 2 s, with Rec.dat
#   whole;
#   slow-disk-second: the same disk, and a Ctrl+C (SIGINT) once the shutdown's write has begun ends
#   the game at once, by its own default action.
# The endings of a won game and the second start are endings.sh's. The cases share nothing, so CTest
# runs them as tests of their own, side by side.
# usage: quit_endings.sh GAME_DIR TARVELO DATAFILES_TOOL CHECKER CASE [SLOW_FSYNC_LIBRARY]
set -euo pipefail

game_dir=$1 tarvelo=$2 datafiles=$3 checker=$4 case=$5 slow_fsync=${6:-}
case $case in
  box | shutdown-box | startup-box | slow-disk | slow-disk-second) ;;
  *)
    echo "quit_endings.sh: unknown case $case (box, shutdown-box, startup-box, slow-disk or slow-disk-second)" >&2
    exit 2
    ;;
esac
root=$(mktemp -d)
export XDG_CONFIG_HOME=$root/config # the window's kept size, never in the user's own settings
xpid= wmpid= pid=
cleanup() {
  for p in $pid $wmpid $xpid; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/desktop.sh
source "$here/desktop.sh"

# Starts the game of a folder as start_game does, with every fsync of the game delayed by 3 s, as
# on a disk that hardly answers (the preloaded $slow_fsync).
start_game_on_slow_disk() {
  LD_PRELOAD=$slow_fsync TARVELO_E2E_FSYNC_DELAY_MS=3000 start_game "$1"
}

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep "${3:-0.25}"; }
boxes() { xdotool search --onlyvisible --name '^Tarvelo$' 2>/dev/null | wc -l; }

# Game > New player "Mira" with the password e2e-Secret7.
add_player() {
  focus_main
  xdotool key alt+g n
  limit=100 wait_until window_named '^New player$' || fail "no new-player dialog"
  xdotool type --delay 20 Mira; xdotool key Tab
  xdotool type --delay 20 e2e-Secret7; xdotool key Tab
  xdotool type --delay 20 e2e-Secret7; xdotool key Return
  # The dialog closes once the new player is on disk: on the slow disk, after its two 3 s flushes.
  limit=200 wait_until bash -c '! xdotool search --onlyvisible --name "^New player$" >/dev/null 2>&1' ||
    fail "the new-player dialog stayed"
}

# A new player "Mira", Game > Single game, picture 1 won by clicking its cells, the result box
# closed and the closing click: picture 2 is open to Mira.
play_and_win() {
  add_player
  focus_main
  xdotool key F2
  limit=100 wait_until window_named '^Single game$' || fail "no single-game dialog"
  sleep 0.3
  xdotool key Down Tab
  xdotool type --delay 20 e2e-Secret7
  xdotool key Return
  limit=200 wait_until bash -c '! xdotool search --onlyvisible --name "^Single game$" >/dev/null 2>&1' ||
    fail "the single-game dialog stayed"
  focus_main
  click $((40 + 48)) $((menu + 88 + 28)) 0.7
  local finished=0
  for _ in $(seq 1 8); do
    for r in 1 2 3; do
      for c in 1 2 3; do
        click $(((c - 1) * 187 + 93)) $((menu + 50 + (r - 1) * 152 + 76)) 0.2
        if (($(boxes) > 1)); then finished=1; break 3; fi
      done
    done
  done
  ((finished)) || fail "the match did not end"
  xdotool key Return
  limit=100 wait_until bash -c '(( $(xdotool search --onlyvisible --name "^Tarvelo$" 2>/dev/null | wc -l) == 1 ))' ||
    fail "the result box stayed"
  focus_main
  click 8 $((menu + 500)) 0.5 # the closing click: picture 2 opens
}

# Waits for the game to end and sets `status` to its exit status (not in a subshell: only this
# shell can wait for its child).
ended() {
  limit=100 wait_until bash -c "! kill -0 $pid 2>/dev/null" || fail "the game did not end"
  status=0
  wait "$pid" || status=$?
  pid=
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# Waits at most $1 milliseconds from $2 (now_ms) for the game to end; sets `status` to its exit
# status and `took` to the milliseconds from $2.
ended_within() {
  local bound=$1 since=$2
  while kill -0 "$pid" 2>/dev/null; do
    (($(now_ms) - since < bound)) || { describe_game "$pid"; fail "the game still runs $bound ms after the signal"; }
    sleep 0.05
  done
  took=$(($(now_ms) - since))
  status=0
  wait "$pid" || status=$?
  pid=
}

# A box of the game over its main window.
box_open() { xdotool search --onlyvisible --pid "$pid" --name '^Tarvelo$' 2>/dev/null | grep -vqx "$wid"; }

# ---- a quit signal ends the game within 2 s, whatever it waits for
case $case in
  box)
    echo "== SIGTERM while a box is open"
    start_desktop
    folder=$(new_folder box)
    start_game "$folder"
    play_and_win
    # Opt.dat cannot be written any more: the language change's save fails, and says so in a box.
    rm "$folder/Opt.dat"
    mkdir "$folder/Opt.dat"
    focus_main
    xdotool key --delay 150 alt+o l Down Return # Options > Language > Русский
    limit=100 wait_until box_open || fail "no box for the failed save"
    since=$(now_ms)
    kill -TERM "$pid"
    ended_within 2000 "$since"
    [[ $status == 0 ]] || fail "exit status $status, not 0"
    box_text=$(grep -c 'Opt.dat' "$folder/run.log" || true)
    stop_desktop
    "$checker" "$folder/Rec.dat" Mira e2e-Secret7 5 || fail "Mira and picture 2 are not on disk"
    echo "ok: box (gone $took ms after SIGTERM, status $status; Opt.dat's failure on stderr $box_text times)"
    exit 0
    ;;
  shutdown-box)
    echo "== the shutdown's failed save, and a second SIGTERM"
    start_desktop
    folder=$(new_folder shutdown-box)
    start_game "$folder"
    add_player
    limit=100 wait_until "$checker" "$folder/Rec.dat" Mira e2e-Secret7 4 >/dev/null 2>&1 || fail "Mira is not on disk"
    rm "$folder/Opt.dat"
    mkdir "$folder/Opt.dat"
    since=$(now_ms)
    kill -TERM "$pid"
    # The shutdown's save of Opt.dat fails: said on standard error, or in a box that would wait.
    said() { grep -q "^Tarvelo: $folder/Opt.dat: " "$folder/run.log" || box_open; }
    limit=20 wait_until said || fail "the failed save of the shutdown is not said"
    kill -TERM "$pid" 2>/dev/null || true
    ended_within 2000 "$since"
    # Ended by the quit (0), or by the second signal's default action during what was left.
    [[ $status == 0 || $status == 143 ]] || fail "exit status $status"
    grep -q "^Tarvelo: $folder/Opt.dat: " "$folder/run.log" || fail "the failed save is not on standard error"
    stop_desktop
    "$checker" "$folder/Rec.dat" Mira e2e-Secret7 4 || fail "Mira is not on disk"
    echo "ok: shutdown-box (gone $took ms after the first SIGTERM, status $status)"
    exit 0
    ;;
  startup-box)
    echo "== SIGTERM while a box of the start-up is open"
    start_desktop
    folder=$(new_folder startup-box)
    rm "$folder/Opt.dat"
    start_game "$folder" # its first window is the box that says Opt.dat is missing
    [[ $(xdotool getwindowname "$wid") == Tarvelo ]] || fail "no box at start-up"
    since=$(now_ms)
    kill -TERM "$pid"
    ended_within 2000 "$since"
    [[ $status == 0 ]] || fail "exit status $status, not 0"
    stop_desktop
    echo "ok: startup-box (gone $took ms after SIGTERM, status $status)"
    exit 0
    ;;
  slow-disk | slow-disk-second)
    echo "== $case"
    [[ -f $slow_fsync ]] || fail "the slow disk's library is not given"
    start_desktop
    folder=$(new_folder "$case")
    start_game_on_slow_disk "$folder"
    add_player
    # The new player's save takes its 6 s (the file's fsync, the folder's): then it is on disk.
    limit=200 wait_until "$checker" "$folder/Rec.dat" Mira e2e-Secret7 4 >/dev/null 2>&1 || fail "Mira is not on disk"
    since=$(now_ms)
    kill -TERM "$pid"
    if [[ $case == slow-disk-second ]]; then
      # The handler has taken the first signal once the game no longer catches SIGINT (bit 2 of
      # its caught signals); its quit is under way, on its slow writes for seconds.
      int_by_default() {
        local caught
        caught=$(awk '/^SigCgt/{print $2}' "/proc/$pid/status") && [[ -n $caught ]] && (((0x$caught & 2) == 0))
      }
      limit=10 wait_until int_by_default || fail "the game still catches SIGINT after SIGTERM"
      second=$(now_ms)
      kill -INT "$pid"
      ended_within 2000 "$since"
      [[ $status == 130 ]] || fail "exit status $status, not that of SIGINT (130)"
      echo "gone $(($(now_ms) - second)) ms after SIGINT"
    else
      ended_within 2000 "$since"
      [[ $status == 143 ]] || fail "exit status $status, not that of SIGTERM (143)"
    fi
    stop_desktop
    "$checker" "$folder/Rec.dat" Mira e2e-Secret7 4 || fail "Rec.dat is not whole"
    echo "ok: $case (gone $took ms after SIGTERM, status $status)"
    exit 0
    ;;
esac
