#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DCHARGEBALL_TESTS=OFF -DCHARGEBALL_BENCH=OFF >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target chargeball
exec "$root/build/chargeball" "$@"
