#!/usr/bin/env bash
# Makes web/title-poster.jpg, the picture the browser's page shows while the game loads: the
# title's first frame as the game draws it with --skip-title-intro (the page asks for that when
# it has shown this picture), at half the phone's 1280 x 720 pixels, as a progressive JPEG (a
# slow phone shows a rough picture at once and the rest as it comes). Run it again whenever the
# title changes; the page test compares the picture with the game's frame and says so.
#
# Usage: tools/web-poster.sh [NATIVE_GAME]   (default build/chargeball; needs imagemagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/chargeball}
[[ -x $game ]] || { echo "web-poster: no game at '$game'" >&2; exit 1; }
command -v convert >/dev/null || { echo "web-poster: convert is missing (apt-get install imagemagick)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --headless --skip-title-intro --frames 2 --screenshot "1:$work/title.png" \
  --save-dir "$work/save" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
convert "$work/title.png" -resize 640x360 -strip -quality 82 -sampling-factor 4:2:0 \
  -interlace Plane "$root/web/title-poster.jpg"
# And a tiny one, which tools/web.sh writes into the page's style sheet itself: a blurred title
# in the page's very first paint, before the picture above has come.
convert "$work/title.png" -resize 48x27 -strip -quality 80 -sampling-factor 4:4:4 "$root/web/title-poster-tiny.jpg"
for f in title-poster.jpg title-poster-tiny.jpg; do
  echo "web-poster: web/$f, $(stat -c %s "$root/web/$f") bytes"
done
