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
echo "desktop entry, AppStream data, manual page and icons are valid"
