#!/usr/bin/env bash
# The web build's tests: the page's address parsing under node, then the page built by
# tools/web.sh played in headless Chromium as a phone, its records checked against what the
# native build saves for the same recorded clear.
# Usage: tests/web/run.sh [NATIVE_GAME [REPLAY]]
#   NATIVE_GAME  the native binary (default: the first of build-test/chargeball,
#                build-test/src/chargeball, build/chargeball)
#   REPLAY       a file of tests/replays (default stage1-clear.txt); its header line
#                '#   chargeball --headless ...' gives the options it is replayed with
# Screenshots go to build-web/shots. Exit status 1 when a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-}
replay=${2:-stage1-clear.txt}
if [[ -z $native ]]; then
  for candidate in build-test/chargeball build-test/src/chargeball build/chargeball; do
    if [[ -x $root/$candidate ]]; then native=$root/$candidate; break; fi
  done
fi
[[ -n $native && -x $native ]] || { echo "web test: no native chargeball built (tools/test.sh builds one)" >&2; exit 1; }
site=$root/build-web/site
[[ -f $site/chargeball.js ]] || { echo "web test: no web build in $site (tools/web.sh builds it)" >&2; exit 1; }

node "$root/tests/web/address_test.js"

# The replay's own command line, from its header, for both builds.
command=$(grep -m1 -oE 'chargeball --headless .*' "$root/tests/replays/$replay") ||
  { echo "web test: $replay has no '#   chargeball --headless ...' line" >&2; exit 1; }
read -r -a args <<< "${command#chargeball }"
native_args=() web_args=()
for a in "${args[@]}"; do
  native_args+=("${a/#tests\/replays\//$root/tests/replays/}")
  web_args+=("${a/#tests\/replays\//replays/}")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$native" "${native_args[@]}" --save-dir "$work/saves" > "$work/native.log" 2>&1; then
  echo "web test: the native replay failed:" >&2
  tail -n 20 "$work/native.log" >&2
  exit 1
fi
"$native" --print-prefs --save-dir "$work/saves" > "$work/prefs.txt"
mapfile -t saves < <(find "$work/saves" -maxdepth 1 -type f)
expect_save=()
if ((${#saves[@]} == 1)); then expect_save=(--expect-save "${saves[0]}"); fi

# The title's first frame as a plain visit to the page starts it (without its intro), which the
# page's loading picture must match.
"$native" --headless --skip-title-intro --frames 2 --screenshot "1:$work/title-first-frame.png" \
  --save-dir "$work/title-saves" > "$work/title.log" 2>&1 ||
  { echo "web test: the native title's screenshot failed:" >&2; tail -n 20 "$work/title.log" >&2; exit 1; }

NODE_PATH=$root/build-web/node-tools/node_modules node "$root/tests/web/page_test.js" \
  --site "$site" --replays "$root/tests/replays" --shots "$root/build-web/shots" \
  --replay-args "${web_args[*]}" --expect-prefs "$work/prefs.txt" \
  --title-first-frame "$work/title-first-frame.png" "${expect_save[@]}"
