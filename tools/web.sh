#!/usr/bin/env bash
# The browser version of the game.
#   tools/web.sh                               installs what is missing, builds the libraries
#                                              and the game for WebAssembly, and puts the page
#                                              together in build-web/site
#   tools/web.sh --serve [PORT] [--host ADDR] [--not-isolated]
#                                              serves build-web/site at http://127.0.0.1:PORT/
#                                              (8080 by default); --host 0.0.0.0 (or another
#                                              address) lets other machines in, e.g. a phone on
#                                              the same network: only when asked for;
#                                              --not-isolated without the cross-origin isolation
#                                              headers (the sound then goes by messages)
# Everything comes from Debian's packages and the npm registry; nothing else is downloaded.
# CHARGEBALL_JOBS caps the compile jobs (all the machine's cores by default), for a machine
# others build on too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
site=$out/site
export NODE_PATH=/usr/share/nodejs

if [[ ${1:-} == --serve ]]; then
  shift
  port=8080 host=() isolation=()
  while (($#)); do
    case $1 in
      --host) host=(--host "${2:?--host needs an address}"); shift 2 ;;
      --not-isolated) isolation=(--not-isolated); shift ;;
      [0-9]*) port=$1; shift ;;
      *) echo "usage: tools/web.sh --serve [PORT] [--host ADDR] [--not-isolated]" >&2; exit 2 ;;
    esac
  done
  [[ -f $site/index.html ]] || { echo "web: nothing built in $site yet; run tools/web.sh" >&2; exit 1; }
  exec node "$root/tools/web-serve.js" "$site" "$port" "${host[@]}" "${isolation[@]}"
fi
(($# == 0)) || { echo "usage: tools/web.sh [--serve [PORT] [--host ADDR] [--not-isolated]]" >&2; exit 2; }

# 1. Debian packages: the compiler, the library sources' unpacker, the font cutter, the
#    browsers the page tests drive (Chromium; WebKitGTK's MiniBrowser with its WebDriver and
#    Firefox ESR, each on a virtual display), the font itself, googletest's sources and the SVG
#    renderer that draws the page's icons.
packages=(
  cmake emscripten node-acorn dpkg-dev googletest
  fonttools brotli fonts-vlgothic librsvg2-bin
  chromium webkit2gtk-driver firefox-esr xvfb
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

# 2. From npm: the page tests' browser driver, puppeteer-core, which drives the system's
#    Chromium and Firefox and downloads no browser of its own (version 24: later ones need a
#    newer node than Debian's); and the minifier of the game's script, Closure Compiler (Debian's is far too old
#    for this emscripten), at the version this emscripten was released with.
node_tools=$out/node-tools
npm_tool() {  # PACKAGE VERSION-PREFIX INSTALL-AS
  node -e "process.exit(require('$node_tools/node_modules/$1/package.json').version.startsWith('$2') ? 0 : 1)" 2>/dev/null && return 0
  echo "Installing $3 into $node_tools"
  mkdir -p "$node_tools"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$node_tools" --no-audit --no-fund --ignore-scripts \
    --loglevel=error "$3" >/dev/null
}
npm_tool puppeteer-core 24. puppeteer-core@24
npm_tool google-closure-compiler 20220104. google-closure-compiler@20220104.0.0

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
         "-DCHARGEBALL_WEB_FONT=$out/font/$(basename "$font_path")" "-DCHARGEBALL_WEB_FONT_PATH=$font_path" \
         "-DCHARGEBALL_CLOSURE_COMPILER=$node_tools/node_modules/google-closure-compiler/cli.js" &&
       cmake --build "$out/game" -j "${CHARGEBALL_JOBS:-$(nproc)}" --target chargeball; } > "$game_log" 2>&1; then
  echo "web: building the game FAILED; the end of $game_log:" >&2
  tail -n 30 "$game_log" >&2
  exit 1
fi

# 5. The page: our own files, then the game's beside them.
rm -rf "$site"
mkdir -p "$site"
page_files=(index.html page.css manifest.webmanifest)
for f in "${page_files[@]}"; do cp "$root/web/$f" "$site/"; done
# The page's scripts joined into one, in the order they must run (start.js last: it starts the
# game); each is a function of its own, so joined they keep to themselves.
page_scripts=(address.js offline.js layout.js resolution.js touch.js visibility.js fullscreen.js wake-lock.js
              save-file.js share.js back.js safari-notice.js progress.js one-tab.js start.js)
for f in "${page_scripts[@]}"; do
  printf '// web/%s\n' "$f"
  cat "$root/web/$f"
done > "$site/page.js"
# The loading bar's sizes (progress.js): the code's bytes, and its share of the compressed
# download beside the data's (gzip's figures: quick, and near enough brotli's share).
wasm_bytes=$(stat -c %s "$out/game/chargeball.wasm")
wasm_packed=$(gzip -6 -c "$out/game/chargeball.wasm" | wc -c)
data_packed=$(gzip -6 -c "$out/game/chargeball.data" | wc -c)
wasm_share=$(awk -v w="$wasm_packed" -v d="$data_packed" 'BEGIN { printf "%.3f", w / (w + d) }')
sed -i "s|^  const GAME_SIZES = .*|  const GAME_SIZES = {wasm: $wasm_bytes, wasmShare: $wasm_share};|" "$site/page.js"
grep -q "wasm: $wasm_bytes," "$site/page.js" || { echo "web: the sizes were not written into page.js" >&2; exit 1; }
page_files+=(page.js)
# The sound's worklet, which the browser loads as a script of its own on its audio thread
# (web/pre-sound.js).
cp "$root/web/sound-worklet.js" "$site/"
page_files+=(sound-worklet.js)
# The finished title, which the page shows while the game loads (page.css; tools/web-poster.sh
# makes it from the game's own frame, and the page test checks that it still is that frame).
cp "$root/web/title-poster.jpg" "$site/"
page_files+=(title-poster.jpg)
# Its tiny copy inside the style sheet: no request of its own, so it is in the first paint.
tiny=$(base64 -w0 "$root/web/title-poster-tiny.jpg")
sed -i "s|url(title-poster-tiny.jpg)|url(data:image/jpeg;base64,$tiny)|" "$site/page.css"
grep -q "base64,$tiny" "$site/page.css" || { echo "web: the tiny title was not written into page.css" >&2; exit 1; }
cp "$out/game/chargeball.js" "$out/game/chargeball.wasm" "$out/game/chargeball.data" "$site/"
# The home screen's icons: the ball at rest, on the colour of its outline, small enough to
# stay whole when a phone cuts the icon to a circle (a maskable icon's middle 80%).
ball=$root/content/art/player/rest.svg
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">'
  echo '<rect width="128" height="128" fill="#2a2340"/><g transform="translate(18 18) scale(0.72)">'
  sed '1d;$d' "$ball"  # the ball's drawing without its own <svg> element
  echo '</g></svg>'
} > "$out/icon.svg"
for size in 32 192 512; do
  rsvg-convert -w "$size" -h "$size" -o "$site/icon-$size.png" "$out/icon.svg"
done
# The recorded clears, to watch in the page (?scene=Stage1&input=replays/stage1-clear.txt).
mkdir -p "$site/replays"
cp "$root"/tests/replays/*.txt "$site/replays/"

# 6. The service worker, with the build's version (a hash of every file it keeps) and the list
#    of those files: the page and the game, not the replays (fetched when online).
cached=(./ "${page_files[@]}" chargeball.js chargeball.wasm chargeball.data icon-32.png icon-192.png icon-512.png)
version=$(cd "$site" && sha256sum "${cached[@]:1}" | sha256sum | cut -c1-16)
list=$(printf "'%s', " "${cached[@]}")
sed -e "s|^const VERSION = .*|const VERSION = '$version';|" \
    -e "s|^const FILES = .*|const FILES = [${list%, }];|" "$root/web/sw.js" > "$site/sw.js"
grep -q "'$version'" "$site/sw.js" || { echo "web: the version was not written into sw.js" >&2; exit 1; }

# 7. Every file but the pictures (compressed already) also compressed beside itself (.br, .gz),
#    for servers that send those as they are when the browser accepts them (web-serve.js does).
find "$site" -type f ! -name '*.br' ! -name '*.gz' ! -name '*.png' ! -name '*.jpg' -print0 |
  while IFS= read -r -d '' f; do
    brotli -c -q 11 "$f" > "$f.br"  # made as gzip's copy is: dated now, readable by all
    gzip -9 -n -c "$f" > "$f.gz"
  done
for f in chargeball.wasm chargeball.data chargeball.js; do
  printf 'web: %-16s %9d bytes, %9d brotli, %9d gzip\n' "$f" "$(stat -c %s "$site/$f")" \
    "$(stat -c %s "$site/$f.br")" "$(stat -c %s "$site/$f.gz")"
done
echo "web: the page is in $site (build $version); tools/web.sh --serve serves it"
