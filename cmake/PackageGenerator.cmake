# PackageGenerator.cmake: CPack reads this for each generator it runs; what belongs to the Debian packages only.
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
# The source tarball keeps the tree as it is: no /usr in front, no strip step looking for programs.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_GAMES_DEB_PRE_BUILD}")
endif()
