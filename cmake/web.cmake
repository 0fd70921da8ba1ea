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
target_link_options(chargeball PRIVATE
  # The save folder lives in the browser's IndexedDB (web/pre-saves.js mounts it before main).
  -lidbfs.js
  -sFORCE_FILESYSTEM=1
  # Phones refuse a page that asks for too much (iOS Safari may refuse a 2 GB maximum at
  # start); a whole game peaks near 100 MB. The page test reads the maximum back from the wasm.
  -sMAXIMUM_MEMORY=256MB
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall
  # SDL built outside emscripten's own ports needs these from the runtime.
  # (The names start with a dollar sign, which no build tool passes on unharmed: from a file.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-runtime-functions.json"
  # SHELL: keeps each flag with its value (CMake would merge the repeated flags).
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CHARGEBALL_WEB_FONT}@${CHARGEBALL_WEB_FONT_PATH}"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre-files.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre-saves.js")
set_property(TARGET chargeball APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/web/pre-files.js" "${CMAKE_SOURCE_DIR}/web/pre-saves.js"
  "${CHARGEBALL_WEB_FONT}")
# A change of content repacks the data.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_property(TARGET chargeball APPEND PROPERTY LINK_DEPENDS ${web_content})
