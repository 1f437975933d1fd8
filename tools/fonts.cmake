# The bitmap font tables: fontgen reads the console fonts and writes them out as C++ at build time.
set(VANTU_FONT8_PSF "/usr/share/consolefonts/Uni2-VGA8.psf.gz" CACHE FILEPATH "8x8 console font")
set(VANTU_FONT16_PSF "/usr/share/consolefonts/Uni2-VGA16.psf.gz" CACHE FILEPATH "8x16 console font")
# The same faces drawing the double-line box characters with two lines (the fonts above
# draw them single).
set(VANTU_BOX8_PSF "/usr/share/consolefonts/FullGreek-VGA8.psf.gz" CACHE FILEPATH "8x8 font for the double-line box characters")
set(VANTU_BOX16_PSF "/usr/share/consolefonts/FullGreek-VGA16.psf.gz" CACHE FILEPATH "8x16 font for the double-line box characters")

vantu_build_tool(fontgen SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fontgen.cpp ${PROJECT_SOURCE_DIR}/platform/src/terminal/cp437.cpp
                 LIBS -lz)

set(VANTU_FONTS_CPP ${CMAKE_CURRENT_BINARY_DIR}/bitmap_fonts_generated.cpp)
add_custom_command(
  OUTPUT ${VANTU_FONTS_CPP}
  COMMAND ${fontgen_COMMAND} ${VANTU_FONTS_CPP} ${VANTU_FONT8_PSF} ${VANTU_FONT16_PSF} ${VANTU_BOX8_PSF} ${VANTU_BOX16_PSF}
  DEPENDS ${fontgen_DEPENDS} ${VANTU_FONT8_PSF} ${VANTU_FONT16_PSF} ${VANTU_BOX8_PSF} ${VANTU_BOX16_PSF}
  COMMENT "Generating the 8x8 and 8x16 glyph tables"
  VERBATIM)
add_library(vantu_fonts_generated OBJECT ${VANTU_FONTS_CPP})
target_include_directories(vantu_fonts_generated PRIVATE ${PROJECT_SOURCE_DIR}/platform/src)
