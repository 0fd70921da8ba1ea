#!/bin/bash
# Re-records the stages' clears from the autoplay bot: every tests/replays/stageN-clear.txt (the
# bot's pointer, --autoplay --record, with a header comment saying what the clear did) and the
# title's demo clears in content/demos/ (the best run the clear kept beside its save, which also
# carries the hash of the stage content it was made on). Run it after changing a course.
#
# With --one-switch it records instead the one-switch bot's clears (--autoplay=one-switch, only
# taps, no drag) as tests/replays/stageN-one-switch.txt, for every stage that bot clears.
#
#   tools/record-clears.sh [--one-switch] [path/to/chargeball]
#                                     (default: build/chargeball, or $CHARGEBALL)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
one_switch=0
if [ "${1:-}" = "--one-switch" ]; then
    one_switch=1
    shift
fi
game="${1:-${CHARGEBALL:-$root/build/chargeball}}"
[ -x "$game" ] || { echo "record-clears.sh: no game at '$game'" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
demo_stages="1 2 3 4"   # the stages the title's demo shows, as content/scenes/TitleScene.yaml lists
bot_frames=20000        # a bound on the bot's clear
one_switch_frames=60000 # ... and on the one-switch bot's (its boss fight waits on the sweep)
ranks=(C B A S SS)

if [ "$one_switch" = 1 ]; then
    for n in 1 2 3 4 5; do
        save="$work/save$n"
        mkdir -p "$save"
        SDL_AUDIODRIVER=dummy "$game" --headless --scene "Stage$n" --autoplay=one-switch \
            --frames "$one_switch_frames" --record "$work/stage$n.txt" --save-dir "$save" >"$work/log$n" 2>&1 || true
        run="$save/best-run-stage$n.txt"
        if [ ! -s "$run" ]; then
            echo "Stage$n: the one-switch bot did not clear it; nothing recorded" >&2
            continue
        fi
        prefs="$("$game" --print-prefs --save-dir "$save")"
        value() { sed -n "s/^$1=//p" <<<"$prefs"; }
        goal=$(sed -n 's/^#! frames //p' "$run")
        frames=$(( (goal + 600 + 59) / 60 * 60 ))
        presses=$(grep -c ' down ' "$work/stage$n.txt" || true)
        out="$root/tests/replays/stage$n-one-switch.txt"
        {
            echo "# A one-switch clear of Stage$n (taps only, the aim the sweep's), replayed with"
            echo "#   chargeball --headless --scene Stage$n --input tests/replays/stage$n-one-switch.txt --frames $frames"
            echo "# Recorded from the one-switch bot (--autoplay=one-switch --record, tools/record-clears.sh"
            echo "# --one-switch): $presses presses, $(value "Time_Stage$n") s, $(value "Jem_Stage$n") coins," \
                "rank ${ranks[$(value "Rank_Stage$n")]}; the goal at frame $goal."
            grep -v '^#' "$work/stage$n.txt"
        } >"$out"
        echo "Stage$n: one switch, $presses presses, $(value "Time_Stage$n") s, goal at frame $goal"
    done
    exit 0
fi

for n in 1 2 3 4 5; do
    save="$work/save$n"
    mkdir -p "$save"
    SDL_AUDIODRIVER=dummy "$game" --headless --scene "Stage$n" --autoplay --frames "$bot_frames" \
        --record "$work/stage$n.txt" --save-dir "$save" >"$work/log$n" 2>&1 || {
        echo "record-clears.sh: the bot's run of Stage$n failed:" >&2
        tail -n 20 "$work/log$n" >&2
        exit 1
    }
    run="$save/best-run-stage$n.txt"
    [ -s "$run" ] || { echo "record-clears.sh: the bot did not clear Stage$n" >&2; exit 1; }
    prefs="$("$game" --print-prefs --save-dir "$save")"
    value() { sed -n "s/^$1=//p" <<<"$prefs"; }
    seconds=$(value "Time_Stage$n")
    coins=$(value "Jem_Stage$n")
    rank=${ranks[$(value "Rank_Stage$n")]}
    goal=$(sed -n 's/^#! frames //p' "$run")
    # The goal's frame, then the result's count-up, in whole seconds of frames.
    frames=$(( (goal + 600 + 59) / 60 * 60 ))
    presses=$(grep -c ' down ' "$work/stage$n.txt" || true)
    out="$root/tests/replays/stage$n-clear.txt"
    {
        echo "# A clear of Stage$n, replayed with"
        echo "#   chargeball --headless --scene Stage$n --input tests/replays/stage$n-clear.txt --frames $frames"
        echo "# Recorded from the autoplay bot's clean run (--autoplay --record, tools/record-clears.sh):"
        echo "# $presses presses (launches, and brakes where the route asks), $seconds s, $coins coins,"
        echo "# rank $rank; the goal at frame $goal. Frames count from the scene's start; presses are"
        echo "# pixels, y up from the bottom of 1280x720."
        grep -v '^#' "$work/stage$n.txt"
    } >"$out"
    echo "Stage$n: $presses presses, $seconds s, $coins coins, rank $rank, goal at frame $goal"
    if [[ " $demo_stages " == *" $n "* ]]; then
        mkdir -p "$root/content/demos"
        # The ball's places are for the ghost; a demo needs only the input. Its checksum line
        # is made again for the lines that are left (CRC-32 of every byte before it).
        grep -v '^#@' "$run" | grep -v '^#! checksum ' | python3 -c '
import sys, zlib
body = sys.stdin.buffer.read()
sys.stdout.buffer.write(body + b"#! checksum %08x\n" % zlib.crc32(body))' \
            >"$root/content/demos/stage$n.txt"
    fi
done
