# Installs the build into an empty prefix and checks what a desktop reads of it: the menu entry
# passes desktop-file-validate, the AppStream metainfo passes appstreamcli validate (without the
# network), both icons sit in the hicolor theme (the PNG 256 x 256), and the entry's command
# starts the installed game. A validator that is missing fails the check with its package's
# name (tools/install-deps.sh installs them with CHARGEBALL_WINDOW_TESTS=1).
# Run by ctest: cmake -DBUILD=... -DPREFIX=... -P
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()
set(id org.chargeball.Chargeball)
set(desktop "${PREFIX}/share/applications/${id}.desktop")
set(metainfo "${PREFIX}/share/metainfo/${id}.metainfo.xml")
set(svg "${PREFIX}/share/icons/hicolor/scalable/apps/${id}.svg")
set(png "${PREFIX}/share/icons/hicolor/256x256/apps/${id}.png")
foreach(f IN ITEMS "${desktop}" "${metainfo}" "${svg}" "${png}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# A PNG's size is in its header: width and height, 4 bytes each, from byte 16.
file(READ "${png}" header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "0000010000000100")
  message(FATAL_ERROR "${png} is not 256 x 256 (header ${header})")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "needs desktop-file-validate (desktop-file-utils) and appstreamcli (appstream)")
endif()
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${desktop}:\n${out}")
endif()
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${metainfo}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate ${metainfo}:\n${out}")
endif()

# The entry's command, with the prefix's programs first on the path as an installed system has
# them, starts the game (headless here, for a few frames).
file(STRINGS "${desktop}" exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=" "" exec "${exec}")
string(REGEX REPLACE " %[fFuU]" "" exec "${exec}")
separate_arguments(command UNIX_COMMAND "${exec}")
file(MAKE_DIRECTORY "${PREFIX}/save")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "PATH=${PREFIX}/bin:$ENV{PATH}" SDL_AUDIODRIVER=dummy
          ${command} --headless --frames 5 --save-dir "${PREFIX}/save"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the entry's command '${exec}' did not start the game (${status}):\n${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "the menu entry, the metainfo and the icons are installed and valid")
