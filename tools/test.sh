#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file keeps the committed .clang-format, then
# builds (warnings are errors) and runs the whole test suite: in a normal build; as WebAssembly
# under node, with the web page played in headless Chromium and its core checks in WebKitGTK
# and Firefox ESR; and in a build with AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer. Benchmarks run in a short smoke mode so that they keep building
# and running.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
CHARGEBALL_WINDOW_TESTS=1 CHARGEBALL_FUZZ_DEPS=1 "$root/tools/install-deps.sh"
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # Only failures and the summary: passing tests are not listed one by one. A test that fails
  # fails the suite: the tests that drive real threads, processes and windows wait on what the
  # game shows or logs, never on time, so a loaded machine slows them without failing them.
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 | grep -vE '^ +Start |Passed +[0-9.]+ sec$')
}

echo "== format check =="
"$root/tools/format.sh" --check

echo "== normal build =="
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHARGEBALL_WERROR=ON
if [[ -x "$root/build-test/bench/chargeball_bench" ]]; then
  echo "== benchmark smoke run =="
  "$root/build-test/bench/chargeball_bench" --benchmark_min_time=0.01 >/dev/null
fi
echo "== web build =="
"$root/tools/web.sh"
echo "== web: the suite as WebAssembly under node =="
export NODE_PATH=/usr/share/nodejs  # where emscripten's tools find Debian's acorn
cmake --build "$root/build-web/game" -j "$jobs" --target chargeball_tests
(cd "$root/build-web/game" && ctest --output-on-failure -j "$jobs" --timeout 600 | grep -vE '^ +Start |Passed +[0-9.]+ sec$|Skipped +[0-9.]+ sec$')
echo "== web: the page in headless Chromium, as a touch phone =="
"$root/tests/web/run.sh" "$root/build-test/chargeball"
echo "== web: the page's core checks in WebKitGTK and Firefox ESR =="
"$root/tests/web/engines.sh"
echo "== sanitizer build =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCHARGEBALL_SANITIZE=ON -DCHARGEBALL_BENCH=OFF \
  -DCHARGEBALL_WERROR=ON
echo "== fuzzing, briefly =="
# Each libFuzzer target for 20 s, seeded from the game's own files; a crash fails the run and is
# kept in tests/fuzz_regressions/.
"$root/tools/fuzz.sh" 20
