#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, skipping those present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libbox2d-dev libyaml-cpp-dev
  libgtest-dev libbenchmark-dev clang-format
  fonts-vlgothic
  # The level editor the stages are made in: the test that loads a map it saved
  # (TiledMaps.AMapSavedByTheEditorLoads), and the maps' editing.
  tiled
)
# Window tests and screenshots under a virtual display, and the validators of the install's
# menu entry and metainfo.
if [[ "${CHARGEBALL_WINDOW_TESTS:-0}" == 1 ]]; then
  packages+=(xvfb xdotool imagemagick x11-utils desktop-file-utils appstream)
fi
# The fuzzing targets (tools/fuzz.sh): clang and its fuzzer runtime.
if [[ "${CHARGEBALL_FUZZ_DEPS:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) != 0 ]]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
