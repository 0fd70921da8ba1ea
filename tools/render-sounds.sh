#!/usr/bin/env bash
# Writes every sound and tune of the game as a WAV file into a folder (default: build/sounds)
# and prints each one's length and peak level. Builds the game first if needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/sounds}
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DCHARGEBALL_TESTS=OFF -DCHARGEBALL_BENCH=OFF >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target chargeball >/dev/null
mkdir -p "$out"
for f in "$root"/content/sound/*.sfx "$root"/content/sound/*.music; do
  name=$(basename "$f")
  "$root/build/chargeball" --render-sound "sound/$name:$out/${name%.*}.wav"
done
