# Package.cmake: CPack settings that make one Debian package per game.
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL arrowlark boltwhirl)
set(CPACK_PACKAGE_VENDOR Zorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}${GAMES_PACKAGE_SUFFIX})
set(CPACK_PACKAGE_CONTACT "Zorvane <games@zorvane.net>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GAMES_STRIP ${CMAKE_STRIP})
# The strip step is for the Debian packages only; CPack reads this file once per generator.
set(CPACK_GAMES_DEB_PRE_BUILD ${CMAKE_CURRENT_LIST_DIR}/StripForDebian.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageGenerator.cmake)
set(CPACK_THREADS 0)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.zorvane.net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Qt loads its platform plugin at run time, so dpkg-shlibdeps cannot see it.
# The captions are Russian: a font with Cyrillic must be there; Liberation Sans keeps the designed metrics.
# libpulse0 is loaded at run time (once a screen reader runs), so the shared-library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libpulse0, fonts-dejavu-core | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")

set(CPACK_DEBIAN_ARROWLARK_PACKAGE_NAME arrowlark)
set(CPACK_COMPONENT_ARROWLARK_DESCRIPTION
"arrow-key reaction game
Arrowlark shows a photograph of a computer mouse on a desk with four arrows
around it. While a round runs, one arrow lights up at random at every tick
of the clock and the player presses the matching arrow key: a hit earns 5
points, a miss costs 2, and 100 points win. A small window sets the pace,
from one arrow every two seconds to ten a second. The texts are in Russian.")

set(CPACK_DEBIAN_BOLTWHIRL_PACKAGE_NAME boltwhirl)
set(CPACK_COMPONENT_BOLTWHIRL_DESCRIPTION
"game of unscrewing bolts with the mouse wheel
Boltwhirl (Болтокрут) shows the back of a computer case with fourteen
bolts. Click a bolt, then turn the mouse wheel towards you to fill a bar;
when it is full the picked bolts drop out. A seconds counter runs until
the last bolt is gone. The texts are in Russian.")

# The source tarball (`ninja package_source`): what git keeps, without build folders or test output.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME zorvane-games-${PROJECT_VERSION})
# Written once more into CPack's own configuration, hence escaped twice.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "^${PROJECT_SOURCE_DIR}/build" "^${PROJECT_SOURCE_DIR}/out/" "/artifacts/"
    "\\\\.user$" "/__pycache__/" "\\\\.swp$")

include(CPack)
