# SourceTarball.cmake: the source tarball (`ninja package_source`), which the Debian source package takes as its .orig.tar.xz.
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
set(CPACK_PACKAGE_VENDOR Zorvane)
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME zorvane-games-${PROJECT_VERSION})
# What git keeps, without build folders or test output; without debian/ too, which the Debian source package
# carries on its own.
# Written once more into CPack's own configuration, hence escaped twice.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "^${PROJECT_SOURCE_DIR}/build" "^${PROJECT_SOURCE_DIR}/out/" "/artifacts/"
    "^${PROJECT_SOURCE_DIR}/debian/" "\\\\.user$" "/__pycache__/" "\\\\.swp$")
include(CPack)
