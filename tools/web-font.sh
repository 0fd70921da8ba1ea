#!/usr/bin/env bash
# Cuts the game's font down to the characters the game can show, for the web build: the full
# Japanese font is over 4 MB and every player would download it.
#
# Usage: tools/web-font.sh OUT_DIR
#   Writes OUT_DIR/<font file name>, the subset, and OUT_DIR/font-path, the path the game opens
#   the font at (the web build puts the subset there). Skipped when the characters and the font
#   have not changed since the last run.
# The characters: printable ASCII, and every other character in the game's content (its text
# files) and in its sources (the few words drawn from code, e.g. the house advertisement).
# Needs: fonttools (pyftsubset), python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: tools/web-font.sh OUT_DIR}
mkdir -p "$out"

# The engine names the font by its Debian path; there is exactly one.
mapfile -t fonts < <(grep -rhoE '/usr/share/fonts/[^"]+\.(ttf|otf)' "$root/src" | sort -u)
if ((${#fonts[@]} != 1)); then
  echo "web-font: expected one font path in src/, found ${#fonts[@]}: ${fonts[*]:-none}" >&2
  exit 1
fi
font=${fonts[0]}
[[ -f $font ]] || { echo "web-font: $font is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
subset=$out/$(basename "$font")

chars=$out/font-chars.txt
python3 - "$root" > "$chars.new" <<'PY'
import pathlib, sys
root = pathlib.Path(sys.argv[1])
seen = {chr(c) for c in range(0x20, 0x7F)}
text_files = {'.yaml', '.yml', '.txt', '.svg', '.music', '.sfx', '.cpp', '.h'}
for top in ('content', 'src'):
    for p in sorted((root / top).rglob('*')):
        if p.is_file() and p.suffix in text_files:
            seen |= set(p.read_text(encoding='utf-8'))
print(''.join(sorted(c for c in seen if c.isprintable() or c == ' ')))
PY

if [[ -f $subset && -f $chars ]] && cmp -s "$chars" "$chars.new" && [[ $subset -nt $font ]]; then
  rm "$chars.new"
else
  mv "$chars.new" "$chars"
  # Hinting and kerning stay, so text looks as it does in the native build.
  pyftsubset "$font" --text-file="$chars" --output-file="$subset" --notdef-outline --drop-tables+=FFTM
fi
printf '%s\n' "$font" > "$out/font-path"
printf 'web-font: %s: %d characters, %d bytes (from %d)\n' "$(basename "$font")" \
  "$(($(wc -m < "$chars") - 1))" "$(stat -c %s "$subset")" "$(stat -c %s "$font")"
