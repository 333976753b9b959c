# add_game(): one place that turns a game's form library into an installable program.
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
#
#   add_game(TARGET mouse PACKAGE arrowlark TITLE Arrowlark LIBRARY mouse_forms SOURCES main.cpp
#            ICON_RC mouse.rc APP_ID net.zorvane.arrowlark [DESKTOP file])
# PACKAGE names the install component, which is also the Debian package (debian/<PACKAGE>.install).
# APP_ID is the desktop identity: desktop entry, metainfo, icon, WM_CLASS, Wayland app id.
# DESKTOP names the desktop entry to install (default packaging/<APP_ID>.desktop).
# TITLE is the program's name in its Windows version resource.
function(add_game)
  cmake_parse_arguments(G "" "TARGET;PACKAGE;TITLE;LIBRARY;APP_ID;ICON_RC;DESKTOP" "SOURCES;RESOURCES" ${ARGN})
  set(sources ${G_SOURCES} ${G_RESOURCES})
  if(WIN32)
    if(G_ICON_RC)
      list(APPEND sources ${G_ICON_RC})
    endif()
    set(RC_TITLE ${G_TITLE})
    set(RC_TARGET ${G_TARGET})
    string(REPLACE "." "," RC_VERSION_COMMAS "${PROJECT_VERSION}.0")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}_version.rc @ONLY)
    list(APPEND sources ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}_version.rc)
  endif()
  add_executable(${G_TARGET} ${sources})
  if(EMSCRIPTEN)
    # A page: modal boxes run their own loop, which a page can have only through asyncify. The page's script
    # writes Arrowlark's arrow files into the working directory before the program starts (FS).
    target_link_options(${G_TARGET} PRIVATE "SHELL:-s ASYNCIFY" "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
                        -Oz)
    set_target_properties(${G_TARGET} PROPERTIES QT_WASM_EXTRA_EXPORTED_METHODS "FS,addRunDependency,removeRunDependency")
  endif()
  target_link_libraries(${G_TARGET} PRIVATE ${G_LIBRARY})
  target_compile_definitions(${G_TARGET} PRIVATE GAME_APP_ID="${G_APP_ID}")
  set_property(GLOBAL APPEND PROPERTY GAMES_IDENTITIES "${G_TARGET}:${G_PACKAGE}:${G_APP_ID}")
  set_target_properties(${G_TARGET} PROPERTIES
    WIN32_EXECUTABLE ON
    MACOSX_BUNDLE ON
    MACOSX_BUNDLE_GUI_IDENTIFIER ${G_APP_ID}
    MACOSX_BUNDLE_BUNDLE_NAME ${G_TARGET})
  install(TARGETS ${G_TARGET}
    RUNTIME DESTINATION ${GAMES_INSTALL_BINDIR} COMPONENT ${G_PACKAGE}
    BUNDLE DESTINATION . COMPONENT ${G_PACKAGE})
  if(EMSCRIPTEN)
    # Qt's own steps for a page (its memory size, what the page's script may call), as qt_add_executable runs
    # them; the page itself is scripts/web's.
    qt_finalize_target(${G_TARGET})
    return()
  endif()
  set(pkg ${PROJECT_SOURCE_DIR}/packaging)
  if(UNIX AND NOT APPLE)
    if(NOT G_DESKTOP)
      set(G_DESKTOP ${pkg}/${G_APP_ID}.desktop)
    endif()
    install(FILES ${G_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${G_PACKAGE})
    install(FILES ${pkg}/${G_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
            COMPONENT ${G_PACKAGE})
    install(DIRECTORY ${pkg}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
            COMPONENT ${G_PACKAGE} FILES_MATCHING PATTERN "${G_APP_ID}.png" PATTERN "${G_APP_ID}.svg")

    # The man page; a package's copyright and changelog come from debian/.
    set(man ${CMAKE_CURRENT_BINARY_DIR}/${G_TARGET}.6.gz)
    gzip_for_debian(${pkg}/man/${G_TARGET}.6 ${man})
    add_custom_target(${G_TARGET}_docs ALL DEPENDS ${man})
    install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT ${G_PACKAGE})
  endif()
endfunction()

# Compresses src into dst the way Debian ships documents: no name or time stamp in the gzip header.
function(gzip_for_debian src dst)
  add_custom_command(OUTPUT ${dst}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gz ${src} ${dst}
    DEPENDS ${src} VERBATIM)
endfunction()
