#!/usr/bin/env bash
# The command line: --help and --version answer and end the program before any window exists, so
# they work without a display; a wrong option is reported. The program is forced onto the X11
# platform with no display, where opening a window would abort it.
# usage: cli.sh TARVELO VERSION help|version|wrong-option
set -euo pipefail
tarvelo=$1 version=$2 case=$3
cwd=$(mktemp -d) logs=$(mktemp -d)
trap 'rm -rf "$cwd" "$logs"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Runs the program in an empty working directory; sets status, out and err.
run() {
  status=0
  (cd "$cwd" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$tarvelo" "$@" \
    >"$logs/out" 2>"$logs/err") || status=$?
  out=$(cat "$logs/out") err=$(cat "$logs/err")
  [[ -z $(ls -A "$cwd") ]] || fail "files appeared in the working directory: $(ls -A "$cwd")"
}

case $case in
help)
  run --help
  ((status == 0)) || fail "--help exited with $status: $err"
  [[ $out == "Usage: $tarvelo [options]"* ]] || fail "no usage line: $out"
  for option in "-h, --help" "-v, --version" "--help-all" "--seed <number>"; do
    grep -qF -- "$option" <<<"$out" || fail "--help does not list $option"
  done
  [[ -z $err ]] || fail "--help wrote to standard error: $err"
  ;;
version)
  run --version
  ((status == 0)) || fail "--version exited with $status: $err"
  [[ $out == "tarvelo $version" ]] || fail "--version printed: $out"
  run -v
  [[ $status == 0 && $out == "tarvelo $version" ]] || fail "-v printed: $out"
  ;;
wrong-option)
  run --no-such-option
  ((status == 1)) || fail "an unknown option exited with $status"
  [[ $err == "tarvelo: Unknown option 'no-such-option'." ]] || fail "an unknown option gave: $err"
  [[ -z $out ]] || fail "an unknown option wrote to standard output: $out"
  run stray
  ((status == 1)) || fail "a stray argument exited with $status"
  [[ $err == "tarvelo: Unexpected argument 'stray'." ]] || fail "a stray argument gave: $err"
  for seed in abc -1 4294967296 ""; do
    run --seed "$seed"
    ((status == 1)) || fail "the seed '$seed' exited with $status"
    [[ $err == "tarvelo: The seed '$seed' is not a whole number from 0 to 4294967295." ]] ||
      fail "the seed '$seed' gave: $err"
  done
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo "tarvelo $case: as expected"
