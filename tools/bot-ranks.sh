#!/bin/bash
# Plays each stage headless with the novice bot on many seeds, and once with the clean bot and
# once with the one-switch bot (one-switch play, taps only), each on a fresh save, and prints per stage how many runs cleared and the spread of their clear
# times, coins, scores and ranks, as the saved records tell them. The runs go four at a time.
#
#   tools/bot-ranks.sh [SEEDS] [STAGES...]     (default: 20 seeds, Stage1 to Stage5)
#
# The game is build/chargeball, or $CHARGEBALL. A run stops at the goal's result or after
# $BOT_FRAMES frames (default 90000, 25 minutes of play); one that never clears counts as a miss.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${CHARGEBALL:-$root/build/chargeball}"
[ -x "$game" ] || { echo "bot-ranks.sh: no game at '$game'" >&2; exit 1; }
seeds="${1:-20}"
shift || true
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(Stage1 Stage2 Stage3 Stage4 Stage5)
frames="${BOT_FRAMES:-90000}"
jobs="${BOT_JOBS:-4}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run: STAGE MODE SEED -> a line "STAGE MODE SEED TIME COINS SCORE RANK" (TIME -1: no clear).
run_one() {
    local stage=$1 mode=$2 seed=$3 save="$work/$1-$2-$3"
    mkdir -p "$save"
    "$game" --headless --scene "$stage" --autoplay="$mode" --seed "$seed" --frames "$frames" \
        --save-dir "$save" >/dev/null 2>&1 || true
    local prefs n
    prefs="$("$game" --print-prefs --save-dir "$save")"
    n="${stage#Stage}"
    value() { sed -n "s/^$1=//p" <<<"$prefs"; }
    if [ "$(value ClearStage)" -ge "$n" ] 2>/dev/null; then
        echo "$stage $mode $seed $(value "Time_Stage$n") $(value "Jem_Stage$n") $(value "Score_Stage$n") $(value "Rank_Stage$n")"
    else
        echo "$stage $mode $seed -1 0 0 0"
    fi
}
export -f run_one
export game frames work

for stage in "${stages[@]}"; do
    echo "$stage clean 1"
    echo "$stage one-switch 1"
    for seed in $(seq 1 "$seeds"); do echo "$stage novice $seed"; done
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ >"$work/results"

# The table: per stage and bot, the clears, then median and 10th-90th percentile of the time,
# the coins and the score over the clears, and the count of each rank.
sort -k1,1 -k2,2 -k4,4n "$work/results" | awk '
function mmss(s) { return sprintf("%d:%02d", int(s / 60), s % 60) }
function pct(a, n, p,   i) { i = int(p * (n - 1) + 0.5) + 1; return a[i] }
function sortn(a, n,   i, j, t) { for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t } }
function flush(   i, r, ranks) {
    if (key == "") return
    sortn(T, n); sortn(C, n); sortn(S, n)
    ranks = ""
    split("C B A S SS", name, " ")
    for (r = 4; r >= 0; r--) if (R[r] > 0) ranks = ranks sprintf(" %s:%d", name[r + 1], R[r])
    if (n == 0) printf "%-7s %-10s %5s  no clear\n", st, md, 0 "/" runs
    else printf "%-7s %-10s %5s  %5s (%5s-%5s)  %4d (%4d-%4d)  %4d (%4d-%4d) %s\n", st, md, n "/" runs,
        mmss(pct(T, n, 0.5)), mmss(pct(T, n, 0.1)), mmss(pct(T, n, 0.9)),
        pct(C, n, 0.5), pct(C, n, 0.1), pct(C, n, 0.9),
        pct(S, n, 0.5), pct(S, n, 0.1), pct(S, n, 0.9), ranks
}
BEGIN { printf "%-7s %-10s %5s  %-19s  %-15s  %-15s %s\n", "stage", "bot", "clear", "time median (p10-p90)", "coins", "score", "ranks" }
{
    if ($1 " " $2 != key) { flush(); key = $1 " " $2; st = $1; md = $2; n = 0; runs = 0; delete R }
    runs++
    if ($4 >= 0) { n++; T[n] = $4; C[n] = $5; S[n] = $6; R[$7]++ }
}
END { flush() }'
