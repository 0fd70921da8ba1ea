#!/usr/bin/env bash
# Two games on one fresh save folder, the second started 0.1 to 0.5 s after the first, as a
# player with two windows would: counts the records lost and the kept best runs that do not
# hold their record. A record is lost when it ends worse than the two games alone would have
# left it (each game's save alone, combined key by key: Time_StageN the smaller, the rest the
# larger).
#
#   tools/two-games-trial.sh [GAME] [TRIALS] [ARGS_A] [ARGS_B]
#     GAME    default build/chargeball (or $CHARGEBALL)
#     TRIALS  default 5
#     ARGS_A  the first game's options   (default: --autoplay, the clean bot, the whole game)
#     ARGS_B  the second game's options  (default: --autoplay=novice --seed 3, a slower player)
#   Each game runs --headless --frames 40000. CHARGEBALL_UNLOCKED_SAVES=1 in the environment
#   turns the folder's lock off, to try the merging of two writers' saves.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-${CHARGEBALL:-$root/build/chargeball}}"
trials="${2:-5}"
args_a="${3:---autoplay}"
args_b="${4:---autoplay=novice --seed 3}"
[ -x "$game" ] || { echo "two-games-trial.sh: no game at '$game'" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
delays=(0.1 0.2 0.3 0.4 0.5 0.15 0.25 0.35 0.45 0.12)

prefs() { "$game" --print-prefs --save-dir "$1" 2>/dev/null; }
play() {  # play FOLDER ARGS LOG
    # shellcheck disable=SC2086  # the options are words
    SDL_AUDIODRIVER=dummy "$game" --headless $2 --frames 40000 --save-dir "$1" >"$3" 2>&1
}
play "$work/alone-a" "$args_a" "$work/alone-a.log"
play "$work/alone-b" "$args_b" "$work/alone-b.log"
join -t= <(prefs "$work/alone-a") <(prefs "$work/alone-b") |
    awk -F= '{ v = ($1 ~ /^Time_/) ? ($2 < $3 ? $2 : $3) : ($2 > $3 ? $2 : $3); print $1 "=" v }' \
        >"$work/best"

total=0
for ((t = 0; t < trials; t++)); do
    d=${delays[$((t % ${#delays[@]}))]}
    dir="$work/trial$t"
    play "$dir" "$args_a" "$dir.a.log" &
    a=$!
    sleep "$d"
    play "$dir" "$args_b" "$dir.b.log" &
    b=$!
    wait $a; sa=$?
    wait $b; sb=$?
    prefs "$dir" >"$dir.prefs"
    lost=$(join -t= "$work/best" "$dir.prefs" |
        awk -F= '{ w = ($1 ~ /^Time_/) ? ($3 > $2) : ($3 < $2); if (w) print $1 "=" $3 " (not " $2 ")" }')
    n=$(printf '%s' "$lost" | grep -c . || true)
    total=$((total + n))
    runs=""
    for s in 1 2 3 4 5; do
        f="$dir/best-run-stage$s.txt"
        saved=$(sed -n "s/^Time_Stage$s=//p" "$dir.prefs")
        if [ -f "$f" ]; then
            time=$(sed -n 's/^#! time //p' "$f")
            [ "${time%.*}" = "$saved" ] || runs+=" stage$s run ${time} s, saved $saved;"
        elif [ "$saved" != 5999 ]; then
            runs+=" stage$s no run, saved $saved;"
        fi
    done
    echo "trial $((t + 1)): second game ${d} s later, exit $sa/$sb, $n records lost" \
        "$(echo $lost)${runs:+ | best runs not holding their record:$runs}"
    grep -h "another game is using" "$dir.a.log" "$dir.b.log" | head -1 | sed 's/^/  /'
done
echo "records lost in $trials trials: $total"
