#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang in build-fuzz/ and runs each for SECONDS
# (default 60), seeded from the game's own files: content/ (scenes, stage maps and templates, .sfx and
# .music, the demos' runs, the text tables, the mixers) and tests/replays (input scripts). Prints
# each target's executions per second and
# corpus size. A crash is copied into tests/fuzz_regressions/<target>/, which the test suite
# replays; the script then exits 1.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
jobs=${CHARGEBALL_JOBS:-6}

if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  echo "Installing clang and its fuzzer runtime"
  sudo_cmd=()
  if [[ $(id -u) != 0 ]]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq clang libclang-rt-14-dev
fi
CHARGEBALL_FUZZ_DEPS=1 "$root/tools/install-deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHARGEBALL_FUZZ=ON -DCHARGEBALL_TESTS=OFF -DCHARGEBALL_BENCH=OFF >/dev/null
targets=(content tiled_map store input_script sound run_file run_share import text_table mixers)
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null

# Seeds: copies of the game's own files, made afresh each run (never committed).
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{content,tiled_map,store,input_script,sound,run_file,run_share,import,text_table,mixers}
seed() {  # seed TARGET FILES...: each file under its path from the root, so names never clash
  local target=$1 f rel
  shift
  for f in "$@"; do
    rel=${f#"$root"/}
    cp "$f" "$seeds/$target/${rel//\//_}"
  done
}
mapfile -t files < <(find "$root/content" "$root/tests/content" -name '*.yaml')
seed content "${files[@]}"
mapfile -t files < <(find "$root/content" -name '*.tmj')
seed tiled_map "${files[@]}"
mapfile -t files < <(find "$root/content" -name '*.sfx' -o -name '*.music')
seed sound "${files[@]}"
mapfile -t files < <(find "$root/tests/replays" -name '*.txt')
seed input_script "${files[@]}"
seed text_table "$root"/content/text/*.yaml
seed mixers "$root/content/mixers.yaml"
# A save as the game writes it, and its body alone (the target adds a matching checksum).
printf 'chargeball-store 1\nBgmVolume=5\nClearStage=2\nJem_Stage1=3\n' >"$seeds/store/body"
printf 'chargeball-store 1\nBgmVolume=5\nchecksum=00000000\n' >"$seeds/store/whole"
# A carried save: the same bodies, and one with ExistData (the target adds the checksum).
cp "$seeds/store/"* "$seeds/import/"
printf 'chargeball-store 1\nClearStage=2\nExistData=1\nTime_Stage1=51\n' >"$seeds/import/exist"
# Kept runs: the demos (signed, without the ball's places).
mapfile -t files < <(find "$root/content/demos" -name '*.txt')
seed run_file "${files[@]}"
# Shared runs: the same demos (the target shares each kept run it reads).
seed run_share "${files[@]}"
for t in "${targets[@]}"; do
  if [[ -d "$root/tests/fuzz_regressions/$t" ]]; then
    cp "$root/tests/fuzz_regressions/$t"/* "$seeds/$t/" 2>/dev/null || true
  fi
done

status=0
printf '%-14s %10s %8s %s\n' target exec/s corpus result
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  rm -rf "$corpus" "$crashes"
  mkdir -p "$corpus" "$crashes"
  log="$build/fuzz_$t.log"
  result=ok
  if ! (cd "$crashes" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -timeout=10 -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$corpus" "$seeds/$t") >"$log" 2>&1; then
    result="CRASH (see $log)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  size=$(find "$corpus" -type f | wc -l)
  printf '%-14s %10s %8s %s\n' "$t" "${speed:-?}" "$size" "$result${runs:+ ($runs runs)}"
  for f in "$crashes"/*; do
    [[ -f $f ]] || continue
    mkdir -p "$root/tests/fuzz_regressions/$t"
    cp "$f" "$root/tests/fuzz_regressions/$t/"
    echo "  kept $(basename "$f") in tests/fuzz_regressions/$t/"
  done
done
exit $status
