#!/usr/bin/env bash
# One copy per player folder, with the real program on a private session bus (dbus-run-session) and
# Qt's offscreen platform, where a message box would wait for ever: a start that shows one never
# ends, and never gets as far as its name on the bus.
#   lock-kinds:  whatever lies in the lock file's place and is held by no running copy (empty, garbage,
#                a folder, a named pipe, an unreadable file, the lock of a live game copied along with
#                its folder) does not stop the start: the game runs and owns its name on the bus.
#   same-moment: two starts for one folder at the same moment, again and again: one ends by itself
#                with status 0 and says nothing, the other runs.
#   token:       the second start hands the launcher's activation token and startup id to the first.
#   token-x11:   the same on a private X server, where Qt takes the startup id out of the environment
#                as the application starts; the first copy ends the launch's startup notification.
# usage: second_start.sh GAME_DIR TARVELO DATAFILES_TOOL APP_ID CASE
set -euo pipefail
source "$(dirname "$0")/drive.sh"

game_dir=$1 tarvelo=$2 datafiles=$3 app_id=$4 case=$5
if [[ -z ${TARVELO_PRIVATE_BUS:-} ]]; then
  [[ $case == token-x11 ]] && run_under_xvfb "$0" "$@"
  TARVELO_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
log=$work/first.log
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config HOME=$work/home
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy LANG=C.UTF-8
[[ $case == token-x11 ]] && export QT_QPA_PLATFORM=xcb
unset LANGUAGE XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID

# A fresh runtime folder of the game, named N.
new_folder() {
  local folder=$work/$1
  copy_runtime_folder "$game_dir" "$folder"
  "$datafiles" "$folder" >/dev/null
  cp "$tarvelo" "$folder/tarvelo"
  echo "$folder"
}
# The bus name of the copy for FOLDER: the application id and the digest of the folder's path.
bus_name() {
  echo "$app_id.Folder_$(printf '%s' "$(realpath "$1")" | sha256sum | cut -c 1-16)"
}
name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
running() { kill -0 "$1" 2>/dev/null; }
# within SECONDS COMMAND...: whether the command succeeds within that time (tried every tenth of a second).
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
failed=()
# Starts the game of FOLDER in the background, its output in LOG; sets started.
start() {
  local folder=$1 out=$2
  shift 2
  (cd "$folder" && exec env "$@" ./tarvelo) >"$out" 2>&1 &
  started=$!
  pids+=("$started")
}
# Ends the game PID with SIGTERM and waits for it.
end_game() {
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

case $case in
  lock-kinds)
    # A live game of another folder, whose lock file is copied as it is.
    other=$(new_folder other)
    start "$other" "$work/other.log"
    other_pid=$started
    wait_for "the other folder's game" 30 name_owned "$(bus_name "$other")"
    live_lock=$work/live.lock
    # The lock of a running game as an older version kept it (process id, name, host), if it has one.
    if [[ -s $other/.tarvelo.lock ]]; then cp "$other/.tarvelo.lock" "$live_lock"; else
      printf '%s\ntarvelo\n%s\n' "$other_pid" "$(hostname)" >"$live_lock"
    fi
    for kind in empty garbage folder full-folder pipe unreadable dangling-link live-copy; do
      folder=$(new_folder "kind-$kind")
      lock=$folder/.tarvelo.lock
      case $kind in
        empty) : >"$lock" ;;
        garbage) printf '\377\376 not a lock\n\001' >"$lock" ;;
        folder) mkdir "$lock" ;;
        full-folder) mkdir "$lock" && echo kept >"$lock/file" ;;
        pipe) mkfifo "$lock" ;;
        unreadable) echo x >"$lock" && chmod 000 "$lock" ;;
        dangling-link) ln -s /nonexistent/lock "$lock" ;;
        live-copy) cp "$live_lock" "$lock" ;;
      esac
      log=$work/$kind.log
      start "$folder" "$log"
      if within 30 name_owned "$(bus_name "$folder")" && running "$started" && ! grep -q 'already running' "$log"; then
        echo "ok: $kind"
      else
        echo "FAILED: with $kind in the lock's place the game does not run" >&2
        failed+=("$kind")
      fi
      end_game "$started"
    done
    end_game "$other_pid"
    ((${#failed[@]} == 0)) || fail "the game did not run with: ${failed[*]}"
    ;;
  same-moment)
    rounds=${TARVELO_ROUNDS:-30}
    for round in $(seq 1 "$rounds"); do
      folder=$(new_folder "pair-$round")
      start "$folder" "$work/a-$round.log"
      a=$started
      start "$folder" "$work/b-$round.log"
      b=$started
      log=$work/a-$round.log
      ended_one() { ! running "$a" || ! running "$b"; }
      wait_for "one of two starts at the same moment to end by itself (round $round)" 40 ended_one
      if running "$a"; then first=$a second=$b second_log=$work/b-$round.log; else
        first=$b second=$a second_log=$work/a-$round.log
      fi
      status=0
      wait "$second" || status=$?
      [[ $status == 0 ]] || fail "round $round: the second start ended with status $status"
      if grep -q 'already running' "$second_log"; then
        fail "round $round: the second start said: $(cat "$second_log")"
      fi
      running "$first" || fail "round $round: neither copy runs"
      wait_for "the running copy's name (round $round)" 30 name_owned "$(bus_name "$folder")"
      end_game "$first"
    done
    echo "ok: $rounds pairs of starts at the same moment"
    ;;
  token | token-x11)
    folder=$(new_folder token)
    start "$folder" "$log" TARVELO_TRACE_ACTIVATION=1
    first=$started
    wait_for "the first copy" 30 name_owned "$(bus_name "$folder")"
    if [[ $case == token-x11 ]]; then
      # What is sent to the root window for the launchers to see.
      stdbuf -oL xev -root -event property >"$work/root-events" 2>&1 &
      pids+=("$!")
      # xev listens once it sees a property of the root window change.
      probed() {
        xprop -root -f _TARVELO_PROBE 8s -set _TARVELO_PROBE x 2>/dev/null
        grep -q _TARVELO_PROBE "$work/root-events"
      }
      wait_for "xev to listen" 10 probed
    fi
    status=0
    (cd "$folder" && XDG_ACTIVATION_TOKEN=launcher-token-7f3a DESKTOP_STARTUP_ID=launch_TIME1234 \
      timeout 60 ./tarvelo >"$work/second.log" 2>&1) || status=$?
    [[ $status == 0 ]] || fail "the second start ended with status $status: $(cat "$work/second.log")"
    said() { grep -q 'activation token "launcher-token-7f3a", startup id "launch_TIME1234"' "$log"; }
    wait_for "the first copy to be given the token" 20 said
    running "$first" || fail "the first copy ended"
    if [[ $case == token-x11 ]]; then
      removed() { grep -q '_NET_STARTUP_INFO_BEGIN' "$work/root-events"; }
      wait_for "the launch's startup notification to be ended" 10 removed
    fi
    end_game "$first"
    echo "ok: the token reached the first copy"
    ;;
  *)
    echo "second_start.sh: unknown case $case" >&2
    exit 2
    ;;
esac
