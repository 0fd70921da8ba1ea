#!/usr/bin/env bash
# The page built by tools/web.sh checked in the browser engines besides Chromium: WebKitGTK
# (WebKitWebDriver and its MiniBrowser) and Firefox ESR (puppeteer-core over WebDriver BiDi),
# each on its own Xvfb display (tests/web/engines.js). tools/web.sh installs what they need.
# Usage: tests/web/engines.sh [ENGINE,ENGINE]   (webkit,firefox by default)
# Screenshots go to build-web/shots. Exit status 1 when a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site=$root/build-web/site
[[ -f $site/chargeball.js ]] || { echo "engines: no web build in $site (tools/web.sh builds it)" >&2; exit 1; }
for tool in Xvfb WebKitWebDriver firefox-esr; do
  command -v "$tool" >/dev/null || { echo "engines: $tool is missing (tools/web.sh installs it)" >&2; exit 1; }
done
# The browsers' complaints about the missing sound card and the like are left out.
NODE_PATH=$root/build-web/node-tools/node_modules node "$root/tests/web/engines.js" \
  --site "$site" --shots "$root/build-web/shots" --engines "${1:-webkit,firefox}" 2>&1 |
  grep --line-buffered -vE '^(ALSA lib |AL lib: )'
