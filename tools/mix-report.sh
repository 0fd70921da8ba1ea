#!/usr/bin/env bash
# Records the game's real output while a recorded clear of a stage (tests/replays/stageN-clear.txt)
# plays, three ways side by side: the whole mix, the music alone and the effects alone (--solo).
# Then measures each recording: loudness (K-weighted, gated, LUFS), sample and true peak, DC,
# how wide it is (the ears' correlation, side against mid), the samples over the mixer's knee,
# and the clicks where a sound jumps out of silence or drops into it in under 10 ms (found in the
# effects alone, where silence falls between sounds). Beside the game's own meter, ffmpeg's
# ebur128 filter reads the same files (integrated loudness and true peak).
#
#   tools/mix-report.sh [STAGE ...]       default: 1 2 3
#
# By default each recording plays in real time through SDL's disk audio driver. HEADLESS=1
# records headless instead (--record-sound): the same mix made frame by frame, as fast as the
# machine goes and the same every run, for a busy machine where real time would stutter.
# RUNS=n records the whole mix n times (default 1) and reports each, for the true peak's spread.
# CHARGEBALL=path/to/chargeball uses that build (default: builds build/ as render-sounds.sh
# does); OUT=dir keeps the recordings there (default: a temporary folder, removed afterwards);
# ONSET_STEP=x is the smallest jump into or out of silence counted as a click (default 0.01).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(1 2 3)
step=${ONSET_STEP:-0.01}
runs=${RUNS:-1}
headless=${HEADLESS:-0}

CHARGEBALL_MIX_TOOLS=1 "$root/tools/install-deps.sh"
game=${CHARGEBALL:-}
if [ -z "$game" ]; then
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

# One run of a stage's recorded clear with its sound going to FILE.
record() {  # STAGE FRAMES FILE [--solo GROUP]
  local stage=$1 frames=$2 file=$3
  shift 3
  local save
  save=$(mktemp -d -p "$out")
  local run=("$game" --scene "Stage$stage" --input "$root/tests/replays/stage$stage-clear.txt"
    --frames "$frames" --save-dir "$save" "$@")
  if [ "$headless" = 1 ]; then
    "${run[@]}" --headless --record-sound "$file" >"$file.log" 2>&1
  else
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$file" "${run[@]}" \
      >"$file.log" 2>&1
  fi
}

# ffmpeg's reading of a recording: integrated loudness and true peak.
outside() {  # FILE
  ffmpeg -hide_banner -nostats -f f32le -ar 48000 -ac 2 -i "$1" -af ebur128=peak=true:framelog=verbose \
    -f null - 2>&1 | awk '/Integrated loudness:/ {i=1} i && /I:/ {lufs=$2}
      /True peak:/ {t=1} t && /Peak:/ {tp=$2} END {printf "ffmpeg: integrated %s LUFS, true peak %s dBTP\n", lufs, tp}'
}

for stage in "${stages[@]}"; do
  replay=$root/tests/replays/stage$stage-clear.txt
  frames=$(sed -n 's/.*--frames \([0-9]*\).*/\1/p' "$replay" | head -1)
  [ -n "$frames" ] || { echo "mix-report: no --frames in $replay" >&2; exit 2; }
  echo "== Stage$stage ($frames frames, $(awk "BEGIN{printf \"%.0f\", $frames/60}") s of play)"
  parts=()
  for ((r = 1; r <= runs; r++)); do
    part=mix
    ((r == 1)) || part=mix$r
    parts+=("$part")
    record "$stage" "$frames" "$out/stage$stage-$part.raw" &
  done
  record "$stage" "$frames" "$out/stage$stage-music.raw" --solo music &
  record "$stage" "$frames" "$out/stage$stage-effects.raw" --solo effects &
  wait
  for part in "${parts[@]}" music effects; do
    printf '%-8s' "$part"
    {
      "$game" --measure-mix "$out/stage$stage-$part.raw" --onset-step "$step" |
        sed "s|^$out/stage$stage-$part.raw: ||"
      outside "$out/stage$stage-$part.raw"
    } | sed '2,$s/^/        /'
  done
done
