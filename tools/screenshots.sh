#!/bin/bash
# Re-makes every picture in docs/screenshots/ from headless runs of the game with the input
# scripts in tools/shots/ (and the journey replay), each on a fresh save, plus one picture of
# Stage1 in a real window under Xvfb after an xdotool drag launched the ball.
#
#   tools/screenshots.sh [path/to/chargeball]     (default: build/chargeball, or $CHARGEBALL)
#
# Needs ImageMagick's `import`, Xvfb and xdotool for the window picture only; without them that
# one picture is skipped.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-${CHARGEBALL:-$root/build/chargeball}}"
shots="$root/tools/shots"
out="$root/docs/screenshots"
[ -x "$game" ] || { echo "screenshots.sh: no game at '$game'" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot FILE FRAME SCRIPT [more game options]: runs headless to FRAME on a fresh save and keeps
# that frame.
shot() {
    local file=$1 frame=$2 script=$3
    shift 3
    local save="$work/save-$file"
    mkdir -p "$save"
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --frames $((frame + 1)) \
        --save-dir "$save" --input "$script" --screenshot "$frame:$out/$file" "$@" >/dev/null 2>&1
    [ -s "$out/$file" ] || { echo "screenshots.sh: $file was not made" >&2; exit 1; }
    echo "made $file"
}

shot title.png 220 "$shots/title.txt"
shot stage-select-detail.png 250 "$shots/stage_select_detail.txt" --scene StartScene
shot settings.png 250 "$shots/settings.txt" --scene StartScene
shot story-page.png 360 "$shots/story.txt" --scene OpeningScene
shot thank-you.png 300 "$shots/thank_you.txt" --scene ThankYouScene
shot hud.png 260 "$shots/hud.txt" --scene Stage1
shot pause-menu.png 360 "$shots/pause.txt" --scene Stage1
shot keyboard-focus.png 620 "$shots/keyboard_focus.txt" --scene StartScene --lang en
shot one-switch.png 200 "$shots/one_switch.txt" --scene Stage1 --one-switch --lang en
shot stage1.png 2750 "$root/tests/replays/stage1-clear.txt" --scene Stage1
shot stage2.png 3600 "$root/tests/replays/stage2-clear.txt" --scene Stage2
shot stage3.png 1490 "$root/tests/replays/stage3-clear.txt" --scene Stage3
shot stage4.png 5130 "$root/tests/replays/stage4-clear.txt" --scene Stage4
shot stage5.png 4515 "$root/tests/replays/stage5-clear.txt" --scene Stage5
shot result.png 3900 "$shots/result.txt" --scene Stage1
shot charging.png 255 "$shots/charging.txt" --scene Stage1
# The aim guide on the first launch; the cue at a slow hit on the lock; the places a newcomer
# met without warning: the key's step and hill, the pit's edge, the valley's practice steps,
# Stage2's lip after the double gate.
shot aim-guide.png 150 "$root/tests/replays/stage1-clear.txt" --scene Stage1
shot slow-hit-cue.png 1535 "$shots/slow_hit.txt" --scene Stage1
shot stage1-key-hill.png 1380 "$root/tests/replays/stage1-clear.txt" --scene Stage1
shot stage1-pit-edge.png 1575 "$root/tests/replays/stage1-clear.txt" --scene Stage1
shot stage1-practice-steps.png 2400 "$root/tests/replays/stage1-clear.txt" --scene Stage1
shot stage2-gate-lip.png 4850 "$root/tests/replays/stage2-clear.txt" --scene Stage2
shot stage4-arena-edge.png 11592 "$shots/stage4_arena_edge.txt" --scene Stage4
shot block-break.png 770 "$shots/block_break.txt" --scene Stage1
shot boss-attack.png 240 "$shots/boss.txt" --more-content "$root/tests/content" --scene Boss
shot boss-death.png 5460 "$root/tests/replays/stage4-clear.txt" --scene Stage4
shot wind.png 210 "$shots/wind.txt" --more-content "$root/tests/content" --scene Wind
shot death-wipe.png 1530 "$shots/death_wipe.txt" --scene Stage1
shot journey-stage-select.png 5650 "$root/tests/replays/journey.txt"
# Windows of other shapes: the 16:9 design whole, inside bars of the scene's colour.
for size in 1024x768 720x1280; do
    shot "title-$size.png" 220 "$shots/title.txt" --size "$size"
    shot "stage-select-$size.png" 200 "$shots/title.txt" --scene StartScene --size "$size"
done

# The best run kept by a clear of Stage1, then: the ghost flying it ahead of a ball that waits;
# the same clear a second and a half later, whose result shows the time against the best; and
# the title's demo after 20 s without a touch.
mkdir -p "$work/save-best"
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --frames 3600 --scene Stage1 \
    --save-dir "$work/save-best" --input "$root/tests/replays/stage1-clear.txt" >/dev/null 2>&1
[ -s "$work/save-best/best-run-stage1.txt" ] || { echo "screenshots.sh: no best run kept" >&2; exit 1; }
best_shot() {
    local file=$1 frame=$2 script=$3
    shift 3
    rm -rf "$work/save-$file"
    cp -r "$work/save-best" "$work/save-$file"
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --frames $((frame + 1)) \
        --save-dir "$work/save-$file" --input "$script" --screenshot "$frame:$out/$file" "$@" \
        >/dev/null 2>&1
    [ -s "$out/$file" ] || { echo "screenshots.sh: $file was not made" >&2; exit 1; }
    echo "made $file"
}
best_shot ghost.png 172 "$shots/ghost.txt" --scene Stage1
awk '/^[0-9]/ { $1 += 90 } { print }' "$root/tests/replays/stage1-clear.txt" >"$work/slower.txt"
best_shot result-race.png 3990 "$work/slower.txt" --scene Stage1
best_shot attract.png 1700 "$shots/ghost.txt"

# A run shared and raced: a novice's slower clear of Stage1, kept on a save of its own and
# shared as a file, raced by the clean bot on a fresh save: the check, a split on the HUD, the
# split table and the result's race buttons; then the same link with one letter changed.
mkdir -p "$work/save-shared"
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --scene Stage1 --autoplay=novice \
    --seed 3 --frames 6500 --save-dir "$work/save-shared" >/dev/null 2>&1
shared="$work/save-shared/$("$game" --share 1 --save-dir "$work/save-shared" 2>/dev/null | head -n 1)"
[ -f "$shared" ] || { echo "screenshots.sh: no run was shared" >&2; exit 1; }
line=$(grep '^race=' "$shared")
letter=A
[ "${line:60:1}" = A ] && letter=B
echo "${line:0:60}$letter${line:61}" >"$work/tampered.txt"
race_shot() {
    local file=$1 frame=$2 run=$3
    shift 3
    rm -rf "$work/save-$file"
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --frames $((frame + 1)) \
        --save-dir "$work/save-$file" --race "$run" --screenshot "$frame:$out/$file" "$@" \
        >/dev/null 2>&1
    [ -s "$out/$file" ] || { echo "screenshots.sh: $file was not made" >&2; exit 1; }
    echo "made $file"
}
race_shot race-checking.png 20 "$shared"
race_shot race-split.png 730 "$shared" --autoplay
race_shot race-split-table.png 3900 "$shared" --autoplay
race_shot race-refused.png 30 "$work/tampered.txt"
mkdir -p "$out/en"
race_shot en/race-split-table.png 3900 "$shared" --autoplay --lang en
race_shot en/race-refused.png 30 "$work/tampered.txt" --lang en

# The same screens in English.
mkdir -p "$out/en"
shot en/title.png 220 "$shots/title.txt" --lang en
shot en/story-page.png 360 "$shots/story.txt" --scene OpeningScene --lang en
shot en/stage-select-detail.png 250 "$shots/stage_select_detail.txt" --scene StartScene --lang en
shot en/settings.png 250 "$shots/settings.txt" --scene StartScene --lang en
shot en/result.png 3900 "$shots/result.txt" --scene Stage1 --lang en

# The whole game played by the bot from its title on a fresh save: the stage select at the
# moment it picks the extra stage, which stages 1 to 4 cleared with rank S have opened.
mkdir -p "$work/save-bot-find"
extra=$(SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --autoplay --frames 40000 \
    --save-dir "$work/save-bot-find" 2>&1 |
    sed -n "s/.*autoplay: frame \([0-9]*\): taps the stage select's Stage5.*/\1/p" | head -n 1)
[ -n "$extra" ] || { echo "screenshots.sh: the bot never reached the extra stage" >&2; exit 1; }
mkdir -p "$work/save-bot"
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --autoplay --frames $((extra + 1)) \
    --save-dir "$work/save-bot" --screenshot "$((extra - 1)):$out/extra-stage-open.png" >/dev/null 2>&1
[ -s "$out/extra-stage-open.png" ] || { echo "screenshots.sh: extra-stage-open.png was not made" >&2; exit 1; }
echo "made extra-stage-open.png (frame $((extra - 1)) of the bot's game from the title)"

# Stage1 in a real window: the lead-in passes, a mouse drag of xdotool launches the ball, and
# the whole X screen is taken half a second into the flight.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then
    # Xvfb picks a free display itself and writes its number.
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=":$(tr -d ' \n' <"$work/display")"
    mkdir -p "$work/save-window"
    DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --scene Stage1 --save-dir "$work/save-window" \
        >/dev/null 2>&1 &
    game_pid=$!
    # The window appears, then the stage's lead-in passes before the ball takes a launch.
    DISPLAY=$display timeout 30 sh -c 'until xdotool search --name chargeball >/dev/null 2>&1; do sleep 0.1; done'
    sleep 4.5
    DISPLAY=$display xdotool mousemove 640 360 mousedown 1 mousemove 700 320 mousemove 790 270
    sleep 0.9
    DISPLAY=$display xdotool mouseup 1
    sleep 0.4
    DISPLAY=$display import -window root "$out/window-launch.png"
    kill "$game_pid"
    wait "$game_pid" || true
    kill "$xvfb"
    wait "$xvfb" || true
    echo "made window-launch.png"
else
    echo "screenshots.sh: Xvfb, xdotool or import missing; window-launch.png not made" >&2
fi
