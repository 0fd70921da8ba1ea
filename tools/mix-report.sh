#!/usr/bin/env bash
# Records the game's real output through SDL's disk audio driver while a recorded clear of a
# stage (tests/replays/stageN-clear.txt) plays in real time, three times side by side: the whole
# mix, the music alone and the effects alone (--solo). Then measures each recording: loudness
# (K-weighted, gated, LUFS), peak, DC, the samples over the output's soft knee, and the clicks
# where a sound jumps out of silence (found in the effects alone, where silence falls between
# sounds).
#
#   tools/mix-report.sh [STAGE ...]       default: 1 2 3
#
# CHARGEBALL=path/to/chargeball uses that build (default: builds build/ as render-sounds.sh
# does); OUT=dir keeps the recordings there (default: a temporary folder, removed afterwards);
# ONSET_STEP=x is the smallest jump out of silence counted as a click (default 0.01).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(1 2 3)
step=${ONSET_STEP:-0.01}

game=${CHARGEBALL:-}
if [ -z "$game" ]; then
  "$root/tools/install-deps.sh"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DCHARGEBALL_TESTS=OFF \
    -DCHARGEBALL_BENCH=OFF >/dev/null
  cmake --build "$root/build" -j 4 --target chargeball >/dev/null
  game=$root/build/chargeball
fi

if [ -n "${OUT:-}" ]; then
  out=$OUT
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi

# One real-time run of a stage's recorded clear with its sound going to FILE.
record() {  # STAGE FRAMES FILE [--solo GROUP]
  local stage=$1 frames=$2 file=$3
  shift 3
  local save
  save=$(mktemp -d -p "$out")
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$file" \
    "$game" --scene "Stage$stage" --input "$root/tests/replays/stage$stage-clear.txt" \
    --frames "$frames" --save-dir "$save" "$@" >"$file.log" 2>&1
}

for stage in "${stages[@]}"; do
  replay=$root/tests/replays/stage$stage-clear.txt
  frames=$(sed -n 's/.*--frames \([0-9]*\).*/\1/p' "$replay" | head -1)
  [ -n "$frames" ] || { echo "mix-report: no --frames in $replay" >&2; exit 2; }
  echo "== Stage$stage ($frames frames, $(awk "BEGIN{printf \"%.0f\", $frames/60}") s in real time)"
  record "$stage" "$frames" "$out/stage$stage-mix.raw" &
  record "$stage" "$frames" "$out/stage$stage-music.raw" --solo music &
  record "$stage" "$frames" "$out/stage$stage-effects.raw" --solo effects &
  wait
  for part in mix music effects; do
    printf '%-8s' "$part"
    "$game" --measure-mix "$out/stage$stage-$part.raw" --onset-step "$step" |
      sed "s|^$out/stage$stage-$part.raw: ||; 2,\$s/^/        /"
  done
done
