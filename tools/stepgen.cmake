# The synthesiser's step table, worked out once by stepgen at build time instead of at
# every run that renders sound (a third of a WAV file's synthesis went into it).
vantu_build_tool(stepgen SOURCES ${CMAKE_CURRENT_LIST_DIR}/stepgen.cpp)

set(VANTU_STEP_CPP ${CMAKE_CURRENT_BINARY_DIR}/step_table_generated.cpp)
add_custom_command(
  OUTPUT ${VANTU_STEP_CPP}
  COMMAND ${stepgen_COMMAND} ${VANTU_STEP_CPP}
  DEPENDS ${stepgen_DEPENDS} ${PROJECT_SOURCE_DIR}/platform/src/speaker/step_table.h
  COMMENT "Generating the synthesiser's step table"
  VERBATIM)
add_library(vantu_step_generated OBJECT ${VANTU_STEP_CPP})
target_include_directories(vantu_step_generated PRIVATE ${PROJECT_SOURCE_DIR}/platform/src)
set_target_properties(vantu_step_generated PROPERTIES POSITION_INDEPENDENT_CODE ON)
