#!/usr/bin/env bash
# The icon generator: the same bytes on every run, and the SVG and the PNG drawn from the same
# shapes look the same (the SVG rendered by librsvg against the 256-pixel PNG drawn by QPainter).
# usage: icon_check.sh GENICON APP_ID
set -euo pipefail
genicon=$1 id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

"$genicon" "$work/a" "$id"
"$genicon" "$work/b" "$id"
diff -r "$work/a" "$work/b" >/dev/null || fail "two runs wrote different files"

rsvg-convert -w 256 -h 256 "$work/a/hicolor/scalable/apps/$id.svg" -o "$work/svg.png"
# Normalised root-mean-square difference over all channels; edges are antialiased differently by
# the two renderers, so a small difference remains. A shape missing from one of them costs far more.
# compare prints "absolute (normalised)" and exits with 1 whenever the images differ at all.
measured=$(compare -metric RMSE "$work/svg.png" "$work/a/hicolor/256x256/apps/$id.png" null: 2>&1 || true)
difference=$(sed -n 's/.*(\(.*\)).*/\1/p' <<<"$measured")
echo "SVG against PNG: normalised RMSE $difference"
awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.01) }' || fail "the SVG and the PNG differ: $measured"
