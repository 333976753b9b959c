# add_game(): one place that turns a game's form library into an installable program.
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
#
#   add_game(TARGET mouse LIBRARY mouse_forms SOURCES main.cpp RESOURCES game.qrc
#            ICON_RC mouse.rc APP_ID io.github.zorvane.Arrowlark [DESKTOP file])
# DESKTOP names the desktop entry to install (default packaging/<APP_ID>.desktop).
function(add_game)
  cmake_parse_arguments(G "" "TARGET;LIBRARY;APP_ID;ICON_RC;DESKTOP" "SOURCES;RESOURCES" ${ARGN})
  set(sources ${G_SOURCES} ${G_RESOURCES})
  if(WIN32 AND G_ICON_RC)
    list(APPEND sources ${G_ICON_RC})
  endif()
  add_executable(${G_TARGET} ${sources})
  target_link_libraries(${G_TARGET} PRIVATE ${G_LIBRARY})
  set_target_properties(${G_TARGET} PROPERTIES
    WIN32_EXECUTABLE ON
    MACOSX_BUNDLE ON
    MACOSX_BUNDLE_GUI_IDENTIFIER ${G_APP_ID}
    MACOSX_BUNDLE_BUNDLE_NAME ${G_TARGET})
  install(TARGETS ${G_TARGET}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    BUNDLE DESTINATION .)
  set(pkg ${PROJECT_SOURCE_DIR}/packaging)
  if(UNIX AND NOT APPLE)
    if(NOT G_DESKTOP)
      set(G_DESKTOP ${pkg}/${G_APP_ID}.desktop)
    endif()
    install(FILES ${G_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${pkg}/${G_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(DIRECTORY ${pkg}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
            FILES_MATCHING PATTERN "${G_APP_ID}.png")
  endif()
endfunction()
