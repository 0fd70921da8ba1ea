# The game as a web page (tools/web.sh builds it): chargeball.js with chargeball.wasm, and
# chargeball.data holding the content and the font; the page itself is in web/.
set(CHARGEBALL_WEB_FONT "" CACHE FILEPATH
    "The font file the page carries (tools/web-font.sh cuts it to the game's characters)")
set(CHARGEBALL_WEB_FONT_PATH "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf" CACHE
    STRING "Where the game opens its font")
if(NOT CHARGEBALL_WEB_FONT)
  set(CHARGEBALL_WEB_FONT "${CHARGEBALL_WEB_FONT_PATH}")
endif()

set_target_properties(chargeball PROPERTIES SUFFIX ".js")
# The runtime's internals the page leans on, each checked against the releases written in here.
configure_file("${CMAKE_SOURCE_DIR}/web/pre-runtime.js" "${CMAKE_BINARY_DIR}/pre-runtime.js" @ONLY)
target_link_options(chargeball PRIVATE
  # The save folder lives in the browser's IndexedDB (web/pre-saves.js mounts it before main).
  -lidbfs.js
  -sFORCE_FILESYSTEM=1
  # Phones refuse a page that asks for too much (iOS Safari may refuse a 2 GB maximum at
  # start); a whole game peaks near 100 MB. The page test reads the maximum back from the wasm.
  -sMAXIMUM_MEMORY=256MB
  # A smaller allocator than the default (dlmalloc): about 8 KB less wasm; after a minute of the
  # whole game played the heap is 29-36 MB (as far as the bot gets) against dlmalloc's 34-35
  # (tests/web/measure.js "memory"), far under the maximum.
  -sMALLOC=emmalloc
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall
  # SDL built outside emscripten's own ports needs these from the runtime.
  # (The names start with a dollar sign, which no build tool passes on unharmed: from a file.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-runtime-functions.json"
  # SHELL: keeps each flag with its value (CMake would merge the repeated flags).
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CHARGEBALL_WEB_FONT}@${CHARGEBALL_WEB_FONT_PATH}"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre-files.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre-saves.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre-sound.js"
  "SHELL:--pre-js ${CMAKE_BINARY_DIR}/pre-runtime.js")
# The script minified by Closure Compiler (names too: the page's own script and the game's
# JavaScript reach each other only by quoted names, Module['chargeballSavesOut']).
set(CHARGEBALL_CLOSURE_COMPILER "" CACHE FILEPATH
    "Closure Compiler's cli.js from npm (tools/web.sh installs it); empty: the script unminified")
if(CHARGEBALL_CLOSURE_COMPILER)
  target_link_options(chargeball PRIVATE "SHELL:--closure 1")
  # emcc finds the compiler through its environment only.
  set_target_properties(chargeball PROPERTIES RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${CHARGEBALL_CLOSURE_COMPILER}")
endif()
set_property(TARGET chargeball APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/web/pre-files.js" "${CMAKE_SOURCE_DIR}/web/pre-saves.js"
  "${CMAKE_SOURCE_DIR}/web/pre-sound.js" "${CMAKE_BINARY_DIR}/pre-runtime.js"
  "${CHARGEBALL_WEB_FONT}")
# A change of content repacks the data.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_property(TARGET chargeball APPEND PROPERTY LINK_DEPENDS ${web_content})
