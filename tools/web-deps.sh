#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly with Debian's emscripten, from Debian's own source
# packages: SDL2, SDL2_image (stb_image and nanosvg), FreeType, SDL2_ttf, Box2D, yaml-cpp and
# googletest. Nothing comes from anywhere but Debian's archive.
#
# Usage: tools/web-deps.sh BUILD_DIR
#   Sources, builds and logs go under BUILD_DIR/deps, the installed libraries into
#   BUILD_DIR/deps/prefix. A library already installed there with the same settings is skipped,
#   so a second run takes a second.
# Needs: emscripten node-acorn dpkg-dev googletest (tools/web.sh installs them).
set -euo pipefail
build_dir=${1:?usage: tools/web-deps.sh BUILD_DIR}
mkdir -p "$build_dir/deps"
# The real path: a deps folder linked from another checkout keeps the stamps it was built with.
deps=$(cd "$build_dir/deps" && pwd -P)
prefix=$deps/prefix
src=$deps/src
work=$deps/build
logs=$deps/logs
stamps=$prefix/stamps
mkdir -p "$src" "$work" "$logs" "$stamps"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${CHARGEBALL_JOBS:-$(nproc)}  # as tools/web.sh: a cap for a machine others build on too

for tool in emcmake apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "web-deps: $tool is missing (tools/web.sh installs it)" >&2; exit 1; }
done
[[ -f /usr/src/googletest/CMakeLists.txt ]] ||
  { echo "web-deps: /usr/src/googletest is missing (Debian package googletest)" >&2; exit 1; }

# Debian source package -> the folder `apt-get source` unpacks it into.
declare -A source_glob=(
  [libsdl2]='libsdl2-2.*'
  [libsdl2-image]='libsdl2-image-*'
  [libsdl2-ttf]='libsdl2-ttf-*'
  [freetype]='freetype-*'
  [box2d]='box2d-*'
  [yaml-cpp]='yaml-cpp-*'
)
source_dir() {  # the unpacked folder of a source package, or nothing
  compgen -G "$src/${source_glob[$1]}/" | head -n1 | sed 's:/$::' || true
}

# 1. The sources, through a private apt configuration: the system's sources and lists stay as
#    they are. Debian's own entries, turned from binary (deb) into source (deb-src) ones.
fetch_sources() {
  local missing=() p
  for p in "${!source_glob[@]}"; do [[ -n $(source_dir "$p") ]] || missing+=("$p"); done
  ((${#missing[@]})) || return 0
  local apt=$deps/apt
  mkdir -p "$apt/parts" "$apt/lists/partial"
  local found=0 f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" > "$apt/parts/$(basename "$f")"
    found=1
  done
  ((found)) || { echo "web-deps: no /etc/apt/sources.list.d/*.sources to take Debian's archive from" >&2; exit 1; }
  local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
              -o "Dir::State::Lists=$apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
  local log=$logs/sources.log
  echo "web-deps: fetching Debian sources: ${missing[*]} (log: $log)"
  if ! { apt-get "${opts[@]}" update && (cd "$src" && apt-get "${opts[@]}" source "${missing[@]}"); } > "$log" 2>&1; then
    echo "web-deps: fetching the sources FAILED; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

# 2. One library: configure, build and install with emcmake, all into its own log. Skipped when
#    its stamp (the settings it was built with) and its library file are both there.
# Optimised for size: a phone downloads and compiles all of it before the title shows.
common=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix" -DBUILD_SHARED_LIBS=OFF
        "-DCMAKE_FIND_ROOT_PATH=$prefix" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH
        "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG")
build_lib() {
  local name=$1 dir=$2 artefact=$3; shift 3
  local stamp=$stamps/$name log=$logs/$name.log
  local settings
  settings=$(printf '%s\n' "$dir" "${common[@]}" "$@")
  if [[ -f $prefix/$artefact && -f $stamp && $(cat "$stamp") == "$settings" ]]; then
    printf 'web-deps: %-10s up to date (%s)\n' "$name" "$(basename "$dir")"
    return 0
  fi
  # Configured afresh: an option dropped from the settings must not live on in the cache.
  rm -f "$stamp" "$work/$name/CMakeCache.txt"
  local start=$SECONDS step
  : > "$log"
  for step in configure build install; do
    local ok=1
    case $step in
      configure) emcmake cmake -S "$dir" -B "$work/$name" "${common[@]}" "$@" >> "$log" 2>&1 || ok=0 ;;
      build)     cmake --build "$work/$name" -j "$jobs" >> "$log" 2>&1 || ok=0 ;;
      install)   { cmake --install "$work/$name" && after_install "$name"; } >> "$log" 2>&1 || ok=0 ;;
    esac
    if ((!ok)); then
      {
        printf 'web-deps: %-10s FAILED at %s; the end of %s:\n' "$name" "$step" "$log"
        tail -n 30 "$log"
      } >&2
      return 1
    fi
  done
  [[ -f $prefix/$artefact ]] || {
    printf 'web-deps: %-10s FAILED: installed no %s (see %s)\n' "$name" "$artefact" "$log" >&2
    return 1
  }
  printf '%s\n' "$settings" > "$stamp"
  printf 'web-deps: %-10s built in %ds (%s)\n' "$name" $((SECONDS - start)) "$(basename "$dir")"
}

# Fixes made to an installed library before it counts as built.
after_install() {
  case $1 in
    sdl2image)
      # SDL2_image 2.6's installed config asks for libjpeg and libpng even when stb_image
      # reads those formats: it should not when the stb backend is on.
      local config=$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake
      sed -i -e 's/if(SDL2IMAGE_JPG AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_JPG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
             -e 's/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
             "$config"
      grep -q 'SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB' "$config" ||
        { echo "the libjpeg/libpng lines of $config were not found to fix" >&2; return 1; }
      ;;
  esac
}

# Runs the given library builds side by side; fails when any of them failed.
in_parallel() {
  local pids=() failed=0 pid
  while (($#)); do
    local call=$1; shift
    eval "build_$call" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  return $failed
}

# Without the parts the page never uses: joysticks (and HIDAPI), haptics (the page buzzes
# through the browser), sensors, power and the disk-writer sound driver. The dummy and
# offscreen drivers stay for the tests, and OpenGL, which a window under them asks for; so do
# the software renderer and its blitters (the headless frame draws with them). Nor YUV
# pictures (video) or run-length-encoded surfaces, which nothing in the game makes: 65 KB of
# wasm less.
build_sdl2() {
  build_lib sdl2 "$(source_dir libsdl2)" lib/libSDL2.a \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HIDAPI=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_DISKAUDIO=OFF "-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0"
}
# Only the modules a TrueType font needs: its driver and tables, the hinter for fonts without
# hints of their own, glyph names, and the renderers. The list replaces FreeType's own
# (include/freetype/config/ftmodule.h) through a header forced into every file.
freetype_modules=(
  'FT_Module_Class, autofit_module_class' 'FT_Driver_ClassRec, tt_driver_class'
  'FT_Module_Class, psnames_module_class' 'FT_Module_Class, sfnt_module_class'
  'FT_Renderer_Class, ft_smooth_renderer_class' 'FT_Renderer_Class, ft_raster1_renderer_class'
)
# Nor the options a plain TrueType font does not need: fonts compressed with gzip (and WOFF)
# or LZW, and variable fonts. FreeType's own option file, with those lines taken out, replaces
# it through the same forced header: 23 KB of wasm less.
freetype_options_off=(FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_USE_LZW TT_CONFIG_OPTION_GX_VAR_SUPPORT)
build_freetype() {
  local config=$deps/freetype-config dir
  dir=$(source_dir freetype)
  mkdir -p "$config"
  printf 'FT_USE_MODULE( %s )\n' "${freetype_modules[@]}" > "$config/modules.h"
  local option
  cp "$dir/include/freetype/config/ftoption.h" "$config/ftoption.h"
  for option in "${freetype_options_off[@]}"; do
    sed -i "s|^#define $option\$|/* $option: off for the web */|" "$config/ftoption.h"
    grep -q "$option: off" "$config/ftoption.h" || { echo "web-deps: no '#define $option' in FreeType's ftoption.h" >&2; return 1; }
  done
  printf '#define FT_CONFIG_MODULES_H "%s"\n#define FT_CONFIG_OPTIONS_H "%s"\n' \
    "$config/modules.h" "$config/ftoption.h" > "$config/options.h"
  build_lib freetype "$dir" lib/libfreetype.a \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON "-DCMAKE_C_FLAGS=-include $config/options.h" \
    "-DCHARGEBALL_FREETYPE_MODULES=${freetype_modules[*]}" \
    "-DCHARGEBALL_FREETYPE_OPTIONS_OFF=${freetype_options_off[*]}"  # a new list rebuilds it
}
build_box2d() {
  build_lib box2d "$(source_dir box2d)" lib/libbox2d.a \
    -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_yamlcpp() {  # the game catches yaml-cpp's exceptions: build it with the same (wasm) ones
  build_lib yaml-cpp "$(source_dir yaml-cpp)" lib/libyaml-cpp.a \
    -DCMAKE_CXX_FLAGS=-fwasm-exceptions -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
    -DYAML_CPP_BUILD_CONTRIB=OFF -DYAML_BUILD_SHARED_LIBS=OFF
}
build_gtest() {  # Debian's googletest package ships its sources in /usr/src
  build_lib gtest /usr/src/googletest lib/libgtest.a -DBUILD_GMOCK=ON -DCMAKE_CXX_FLAGS=-fwasm-exceptions
}
# Only the formats the game reads (SVG, PNG) and writes (PNG screenshots).
build_sdl2image() {
  build_lib sdl2image "$(source_dir libsdl2-image)" lib/libSDL2_image.a \
    "-DSDL2_DIR=$prefix/lib/cmake/SDL2" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}
build_sdl2ttf() {
  build_lib sdl2ttf "$(source_dir libsdl2-ttf)" lib/libSDL2_ttf.a \
    "-DSDL2_DIR=$prefix/lib/cmake/SDL2" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
}

fetch_sources
# SDL2 and FreeType first: SDL2_image and SDL2_ttf are built against them.
in_parallel sdl2 freetype box2d yamlcpp gtest
in_parallel sdl2image sdl2ttf
echo "web-deps: libraries in $prefix"
