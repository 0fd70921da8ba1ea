#!/usr/bin/env bash
# The browser version of the game.
#   tools/web.sh                               installs what is missing, builds the libraries
#                                              and the game for WebAssembly, and puts the page
#                                              together in build-web/site
#   tools/web.sh --serve [PORT] [--host ADDR]  serves build-web/site at http://127.0.0.1:PORT/
#                                              (8080 by default); --host 0.0.0.0 (or another
#                                              address) lets other machines in, e.g. a phone on
#                                              the same network: only when asked for
# Everything comes from Debian's packages and the npm registry; nothing else is downloaded.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
site=$out/site
export NODE_PATH=/usr/share/nodejs

if [[ ${1:-} == --serve ]]; then
  shift
  port=8080 host=()
  while (($#)); do
    case $1 in
      --host) host=(--host "${2:?--host needs an address}"); shift 2 ;;
      [0-9]*) port=$1; shift ;;
      *) echo "usage: tools/web.sh --serve [PORT] [--host ADDR]" >&2; exit 2 ;;
    esac
  done
  [[ -f $site/index.html ]] || { echo "web: nothing built in $site yet; run tools/web.sh" >&2; exit 1; }
  exec node "$root/tools/web-serve.js" "$site" "$port" "${host[@]}"
fi
(($# == 0)) || { echo "usage: tools/web.sh [--serve [PORT] [--host ADDR]]" >&2; exit 2; }

# 1. Debian packages: the compiler, the library sources' unpacker, the font cutter, the
#    browser the page test drives, the font itself and googletest's sources.
packages=(
  cmake emscripten node-acorn dpkg-dev googletest
  fonttools brotli fonts-vlgothic
  chromium
)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) != 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# 2. The page test's browser driver, from npm: puppeteer-core drives the system's Chromium and
#    downloads no browser of its own. Version 24: later ones need a newer node than Debian's.
node_tools=$out/node-tools
if ! node -e "process.exit(require('$node_tools/node_modules/puppeteer-core/package.json').version.startsWith('24.') ? 0 : 1)" 2>/dev/null; then
  echo "Installing puppeteer-core 24 into $node_tools"
  mkdir -p "$node_tools"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$node_tools" --no-audit --no-fund --ignore-scripts \
    --loglevel=error puppeteer-core@24 >/dev/null
fi

# 3. The libraries, cached in build-web/deps, and the font cut down to the game's characters.
"$root/tools/web-deps.sh" "$out"
"$root/tools/web-font.sh" "$out/font"

# 4. The game, by the web branch of CMakeLists.txt (cmake/web.cmake): chargeball.js, .wasm and
#    .data, built against the libraries above, with the font subset preloaded at the path the
#    game opens it at. Benchmarks stay native.
font_path=$(cat "$out/font/font-path")
game_log=$out/game.log
if ! { emcmake cmake -S "$root" -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DCHARGEBALL_BENCH=OFF \
         "-DCMAKE_PREFIX_PATH=$out/deps/prefix" "-DCMAKE_FIND_ROOT_PATH=$out/deps/prefix" \
         "-DCHARGEBALL_WEB_FONT=$out/font/$(basename "$font_path")" "-DCHARGEBALL_WEB_FONT_PATH=$font_path" &&
       cmake --build "$out/game" -j "$(nproc)" --target chargeball; } > "$game_log" 2>&1; then
  echo "web: building the game FAILED; the end of $game_log:" >&2
  tail -n 30 "$game_log" >&2
  exit 1
fi

# 5. The page: our own files, then the game's beside them.
mkdir -p "$site"
cp "$root/web/index.html" "$root/web/page.css" "$root/web/address.js" "$root/web/layout.js" \
   "$root/web/touch.js" "$root/web/visibility.js" "$root/web/start.js" "$site/"
cp "$out/game/chargeball.js" "$out/game/chargeball.wasm" "$out/game/chargeball.data" "$site/"
# The recorded clears, to watch in the page (?scene=Stage1&input=replays/stage1-clear.txt).
mkdir -p "$site/replays"
cp "$root"/tests/replays/*.txt "$site/replays/"
echo "web: the page is in $site; tools/web.sh --serve serves it"
