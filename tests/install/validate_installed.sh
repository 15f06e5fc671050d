#!/usr/bin/env bash
# The files a desktop reads about the installed game pass their validators: the desktop entry
# (desktop-file-validate), the AppStream data (appstreamcli, without the network) and the manual
# page (man's warnings); the icon comes in every size, as square PNGs of that size and an SVG.
# usage: validate_installed.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/usr" >/dev/null
share=$work/usr/share

desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml"

# man prints the formatter's warnings (bad requests, lines it cannot break) on standard error.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$share/man/man6/tarvelo.6.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "the manual page: $warnings"
zcat "$share/man/man6/tarvelo.6.gz" | grep -q '^\.SH FILES' || fail "the manual page has no FILES section"

for size in 16 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ -f $png ]] || fail "no icon $png"
  [[ $(identify -format '%m %wx%h' "$png") == "PNG ${size}x${size}" ]] ||
    fail "$png is $(identify -format '%m %wx%h' "$png")"
done
svg=$share/icons/hicolor/scalable/apps/$id.svg
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "no SVG icon at $svg"
grep -q "^Icon=$id\$" "$share/applications/$id.desktop" || fail "the desktop entry names another icon"
# The entry starts the program by its full path under the prefix it was installed to.
exec_line=$(grep '^Exec=' "$share/applications/$id.desktop")
[[ $exec_line == "Exec=$work/usr/bin/tarvelo" ]] || fail "the desktop entry has $exec_line"
[[ -x ${exec_line#Exec=} ]] || fail "the desktop entry's program ${exec_line#Exec=} is not there"
# The manual page lists every option --help lists, and the keys.
for option in $("$work/usr/bin/tarvelo" --help | grep -o -- '--[a-z-]*' | sort -u); do
  zcat "$share/man/man6/tarvelo.6.gz" | grep -qF -- "${option//-/\\-}" || fail "the manual page lacks $option"
done
zcat "$share/man/man6/tarvelo.6.gz" | grep -q '^\.SH KEYS' || fail "the manual page has no KEYS section"
[[ -f $share/doc/tarvelo/README.md ]] || fail "no README in $share/doc/tarvelo"
# Built with Debian's hardening flags: full RELRO (lintian's hardening-no-bindnow) and the checked
# string and memory functions of _FORTIFY_SOURCE (hardening-no-fortify-functions).
# (Each listing is read whole first: grep -q stopping early would break the pipe under pipefail.)
program=$work/usr/bin/tarvelo
segments=$(readelf -lW "$program") dynamic=$(readelf -dW "$program") symbols=$(readelf -sW --dyn-syms "$program")
grep -q GNU_RELRO <<<"$segments" || fail "the program has no RELRO segment"
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "the program is not linked with -z now"
grep -q '__[a-z_]*_chk@' <<<"$symbols" || fail "the program uses no checked functions (_FORTIFY_SOURCE)"
echo "desktop entry, AppStream data, manual page and icons are valid"
