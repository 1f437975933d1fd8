# The stroked fonts' tables: strokegen reads the game's font files with the program's own
# reader at build time, so that a start-up finding the same files does not parse them.
# The files named in graphics/stroked_fonts.cpp, from the system's font folder.
set(VANTU_STROKED_FONT_DIR "/usr/share/hershey-fonts" CACHE PATH "Where the build reads the stroked fonts")
# (Run here: the reader's file calls are this machine's, host_file_posix.cpp.)
vantu_build_tool(strokegen SOURCES ${CMAKE_CURRENT_LIST_DIR}/strokegen.cpp ${PROJECT_SOURCE_DIR}/platform/src/graphics/hershey.cpp
                 ${PROJECT_SOURCE_DIR}/platform/src/files/whole_file.cpp ${PROJECT_SOURCE_DIR}/platform/src/files/host_file_posix.cpp)

file(READ ${PROJECT_SOURCE_DIR}/platform/src/graphics/stroked_fonts.cpp VANTU_STROKED_FONTS_SOURCE)
string(REGEX MATCHALL "\"[a-z]+\\.jhf\"" VANTU_STROKED_QUOTED "${VANTU_STROKED_FONTS_SOURCE}")
set(VANTU_STROKED_FILES "")
set(VANTU_STROKED_PATHS "")
foreach(quoted ${VANTU_STROKED_QUOTED})
  string(REPLACE "\"" "" f ${quoted})
  list(APPEND VANTU_STROKED_FILES ${f})
  list(APPEND VANTU_STROKED_PATHS ${VANTU_STROKED_FONT_DIR}/${f})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/src/graphics/stroked_fonts.cpp)

set(VANTU_STROKED_CPP ${CMAKE_CURRENT_BINARY_DIR}/stroked_tables_generated.cpp)
add_custom_command(
  OUTPUT ${VANTU_STROKED_CPP}
  COMMAND ${strokegen_COMMAND} ${VANTU_STROKED_CPP} ${VANTU_STROKED_FONT_DIR} ${VANTU_STROKED_FILES}
  DEPENDS ${strokegen_DEPENDS} ${VANTU_STROKED_PATHS}
  COMMENT "Generating the stroked fonts' tables"
  VERBATIM)
add_library(vantu_stroked_generated OBJECT ${VANTU_STROKED_CPP})
target_include_directories(vantu_stroked_generated PRIVATE ${PROJECT_SOURCE_DIR}/platform/src)
set_target_properties(vantu_stroked_generated PROPERTIES POSITION_INDEPENDENT_CODE ON)
