# The Windows build (make windows, cross-built with cmake/mingw-w64.cmake): vantu6.exe with
# its manifest and icon, and build-windows/vantu6-windows.zip, what a player unpacks: the
# program, the information file, the stroked fonts, a README.txt and the licences.
set(VANTU_WINDOWS_PREFIX "" CACHE PATH "The libraries built for Windows (scripts/windows-deps)")
# The icons come from the native build's icon tool (it draws with the game, here), as for
# the web build; make windows builds them first.
set(VANTU_ICON_DIR "" CACHE PATH "The native build's icons folder (BUILD/icons)")
if(NOT EXISTS ${VANTU_ICON_DIR}/window_icon.cpp)
  message(FATAL_ERROR "No window icon at ${VANTU_ICON_DIR}/window_icon.cpp: make windows draws it with the native build")
endif()
target_sources(vantu6 PRIVATE ${VANTU_ICON_DIR}/window_icon.cpp)
# A release is stripped: the zip is for players.
target_link_options(vantu6 PRIVATE $<$<CONFIG:Release>:-s>)

# The program's resources: the manifest (UTF-8 as the code page of every narrow call, so
# file names in any script work; long paths where Windows allows them) and the icon.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VANTU_ICO ${PROJECT_BINARY_DIR}/vantu6.ico)
set(VANTU_ICO_SIZES 16 24 32 48 64 256)
set(VANTU_ICO_PNGS "")
foreach(n ${VANTU_ICO_SIZES})
  list(APPEND VANTU_ICO_PNGS ${VANTU_ICON_DIR}/vantu6-${n}.png)
endforeach()
add_custom_command(
  OUTPUT ${VANTU_ICO}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/dist/windows/make_ico.py ${VANTU_ICO} ${VANTU_ICO_PNGS}
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/windows/make_ico.py ${VANTU_ICO_PNGS}
  COMMENT "Gathering the icon's sizes into vantu6.ico"
  VERBATIM)
# The manifest's version has four numbers.
set(VANTU_WINDOWS_VERSION ${PROJECT_VERSION}.0)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/vantu6.exe.manifest.in ${PROJECT_BINARY_DIR}/vantu6.exe.manifest @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/vantu6.rc.in ${PROJECT_BINARY_DIR}/vantu6.rc @ONLY)
add_custom_target(vantu6_ico DEPENDS ${VANTU_ICO})
target_sources(vantu6 PRIVATE ${PROJECT_BINARY_DIR}/vantu6.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/vantu6.rc TARGET_DIRECTORY vantu6 PROPERTIES
                            OBJECT_DEPENDS "${VANTU_ICO};${PROJECT_BINARY_DIR}/vantu6.exe.manifest")
add_dependencies(vantu6 vantu6_ico)

# The zip's folder, then the zip.
set(VANTU_ZIP_DIR ${PROJECT_BINARY_DIR}/vantu6-windows)
set(VANTU_ZIP ${PROJECT_BINARY_DIR}/vantu6-windows.zip)
file(READ ${PROJECT_SOURCE_DIR}/platform/src/graphics/stroked_fonts.cpp STROKED_FONTS_SOURCE)
string(REGEX MATCHALL "\"[a-z]+\\.jhf\"" STROKED_FONT_FILES "${STROKED_FONTS_SOURCE}")
set(VANTU_FONT_FILES "")
foreach(quoted ${STROKED_FONT_FILES})
  string(REPLACE "\"" "" f ${quoted})
  list(APPEND VANTU_FONT_FILES /usr/share/hershey-fonts/${f})
endforeach()
set(VANTU_LICENCES
  ${VANTU_WINDOWS_PREFIX}/licences/libsdl2.txt ${VANTU_WINDOWS_PREFIX}/licences/libpng1.6.txt
  ${VANTU_WINDOWS_PREFIX}/licences/zlib.txt)
add_custom_command(
  OUTPUT ${VANTU_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VANTU_ZIP_DIR} ${VANTU_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTU_ZIP_DIR}/fonts ${VANTU_ZIP_DIR}/licences
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vantu6> ${PROJECT_SOURCE_DIR}/aboutond.txt ${VANTU_ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${VANTU_FONT_FILES} ${VANTU_ZIP_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -DOUT=${VANTU_ZIP_DIR}/README.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
          ${PROJECT_SOURCE_DIR}/dist/windows/README.txt
  COMMAND ${CMAKE_COMMAND} -DOUT=${VANTU_ZIP_DIR}/licences/vantu6.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
          ${PROJECT_SOURCE_DIR}/LICENSE
  COMMAND ${CMAKE_COMMAND} -DOUT=${VANTU_ZIP_DIR}/licences/sdl2.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
          ${VANTU_WINDOWS_PREFIX}/licences/libsdl2.txt
  COMMAND ${CMAKE_COMMAND} -DOUT=${VANTU_ZIP_DIR}/licences/libpng.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
          ${VANTU_WINDOWS_PREFIX}/licences/libpng1.6.txt
  COMMAND ${CMAKE_COMMAND} -DOUT=${VANTU_ZIP_DIR}/licences/zlib.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
          ${VANTU_WINDOWS_PREFIX}/licences/zlib.txt
  COMMAND ${CMAKE_COMMAND} -DOUT=${VANTU_ZIP_DIR}/licences/stroked-fonts.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
          /usr/share/doc/hershey-fonts-data/copyright
  COMMAND ${CMAKE_COMMAND} -DOUT=${VANTU_ZIP_DIR}/licences/bitmap-fonts.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
          /usr/share/doc/console-setup-linux/copyright
  # -X: no owners or other attributes of this machine inside.
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR} zip -q -r -X -9 ${VANTU_ZIP} vantu6-windows
  DEPENDS vantu6 ${PROJECT_SOURCE_DIR}/aboutond.txt ${VANTU_FONT_FILES} ${PROJECT_SOURCE_DIR}/dist/windows/README.txt
          ${PROJECT_SOURCE_DIR}/LICENSE ${VANTU_LICENCES} ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMENT "Packing vantu6-windows.zip"
  VERBATIM)
add_custom_target(vantu6_windows_zip ALL DEPENDS ${VANTU_ZIP})
