# What `cmake --install` puts where, and the Debian package built from it by CPack:
# the program, its man page, desktop entry and icon, and the information file with
# the README in the data folder, where the game looks when the current folder has none.
include(GNUInstallDirs)
# Installing needs only the program, the icon and the man page, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
include(${CMAKE_CURRENT_LIST_DIR}/icon.cmake)

# The folder fopen falls back to for a bare file name missing from the current folder.
set(VANTU_DATA_DIR "${CMAKE_INSTALL_FULL_DATADIR}/vantu6")
target_compile_definitions(vantu_machine PRIVATE VANTU_DATA_DIR="${VANTU_DATA_DIR}")

install(TARGETS vantu6 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The man page compressed, as Debian installs man pages (-n: no name or time inside, so
# the same page gives the same bytes).
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/vantu6.6.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/dist/vantu6.6 > ${PROJECT_BINARY_DIR}/vantu6.6.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/vantu6.6
  COMMENT "Compressing the man page")
add_custom_target(vantu6_man ALL DEPENDS ${PROJECT_BINARY_DIR}/vantu6.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/vantu6.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The window backend's module, loaded by the program when it opens a window.
if(TARGET vantu6_window)
  install(TARGETS vantu6_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vantu6)
endif()
# The video's encoder, loaded by the program for --video.
if(TARGET vantu6_video)
  install(TARGETS vantu6_video LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vantu6)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/dist/vantu6.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The software centre's entry, named by its component id.
install(FILES ${PROJECT_SOURCE_DIR}/dist/vantu6.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.vantu6.vantu6.metainfo.xml)
foreach(n ${VANTU_ICON_SIZES})
  install(FILES ${VANTU_ICON_DIR}/vantu6-${n}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps RENAME vantu6.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/aboutond.txt ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vantu6)
# Where Debian looks for a package's licence.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The .deb: `make deb` configures a build with the /usr prefix, so the data folder the
# program was built with is the one the package installs to.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vantu6")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The Vantu VI developers <developers@vantu6.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vantu VI of the Shooting Series, an arcade shooting game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Steer the XIA along the sea line and fire rockets at a UFO that sweeps to and fro with\n"
  "two virtual images beside it; only the middle one can be hit. Played in a window with\n"
  "its PC speaker sound at the pace of an early-1990s PC, or headless on a virtual clock.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries are found by dpkg-shlibdeps (SDL2, libpng, zlib, FFmpeg's libavformat,
# libavcodec, libavutil and libswscale for the video, the C++ run-time);
# the stroked fonts are data the program loads at graphics start-up.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hershey-fonts-data")
set(CPACK_STRIP_FILES ON)
include(CPack)
