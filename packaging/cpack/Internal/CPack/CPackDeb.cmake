# SPDX-License-Identifier: MIT
# cpack -G DEB reads this in place of CMake's own CPackDeb.cmake (cpack-project-config.cmake puts
# this folder first on the module path). CMake's file adds maintainer scripts that run ldconfig
# whenever a shared library lies in or one folder below /usr/lib; the package's libraries lie in
# /usr/lib/tarvesko, found through the programs' run path, and the linker's cache never holds
# them, so the package needs none of those scripts (scripts named in
# CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA still go in).
include("${CMAKE_ROOT}/Modules/Internal/CPack/CPackDeb.cmake")
set(GEN_CPACK_DEBIAN_GENERATE_POSTINST 0)
set(GEN_CPACK_DEBIAN_GENERATE_POSTRM 0)
