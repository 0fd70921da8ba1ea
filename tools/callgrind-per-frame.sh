#!/usr/bin/env bash
# The instructions one frame of the game costs, counted by callgrind: two headless runs that
# differ only in their number of frames, the difference of their instruction totals divided by
# the difference of their frames. Start-up, loading and exit are the same in both runs and
# cancel out; each run gets a fresh save folder so both start alike.
#
# usage: tools/callgrind-per-frame.sh FRAMES_A FRAMES_B [game options...]
#   tools/callgrind-per-frame.sh 120 360 --scene Stage1
#   tools/callgrind-per-frame.sh 120 360 --scene Stage4 --autoplay
# Headless frames are not drawn; to count drawing into the in-memory frame too, ask for a
# screenshot of frame 0 (taken in both runs, so it cancels out):
#   tools/callgrind-per-frame.sh 120 360 --scene Stage1 --screenshot 0:/tmp/first.png
# The game is build-test/chargeball (else build/chargeball), or CHARGEBALL_BIN. The callgrind
# files stay in CALLGRIND_DIR (default: a fresh temporary folder) for callgrind_annotate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+$ && $2 =~ ^[0-9]+$ ]] || [ "$1" -ge "$2" ]; then
  echo "usage: $0 FRAMES_A FRAMES_B [game options...]   (FRAMES_A < FRAMES_B)" >&2
  exit 2
fi
a=$1 b=$2
shift 2
bin=${CHARGEBALL_BIN:-}
if [ -z "$bin" ]; then
  for candidate in "$root/build-test/chargeball" "$root/build/chargeball"; do
    if [ -x "$candidate" ]; then bin=$candidate; break; fi
  done
fi
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
  echo "$0: no built game; build it (cmake --build build-test) or set CHARGEBALL_BIN" >&2
  exit 1
fi
command -v valgrind >/dev/null || { echo "$0: valgrind is missing (apt-get install valgrind)" >&2; exit 1; }
out=${CALLGRIND_DIR:-$(mktemp -d /tmp/chargeball-callgrind.XXXXXX)}
mkdir -p "$out"

total() {  # FRAMES: runs the game under callgrind and prints its instruction total
  local frames=$1 save
  shift
  save=$(mktemp -d "$out/save.XXXXXX")
  if ! SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$out/frames-$frames.out" \
    "$bin" --headless --frames "$frames" --save-dir "$save" "$@" >"$out/frames-$frames.log" 2>&1; then
    echo "$0: the run of $frames frames failed; see $out/frames-$frames.log" >&2
    return 1
  fi
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out/frames-$frames.out" | head -n 1
}

ia=$(total "$a" "$@")
ib=$(total "$b" "$@")
per=$(( (ib - ia) / (b - a) ))
echo "$a frames: $ia instructions"
echo "$b frames: $ib instructions"
echo "per frame: $per instructions ($(( per / 1000 )) k)"
echo "callgrind files: $out/frames-$a.out, $out/frames-$b.out"
