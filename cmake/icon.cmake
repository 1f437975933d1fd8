# The desktop icon: tools/icon.cpp draws the UFO, a rocket and the XIA with the stage's
# own sprites and writes them out as square PNGs at every size the desktop asks for.
set(VANTU_ICON_SIZES 16 22 24 32 48 64 128 192 256 512)
set(VANTU_ICON_DIR ${PROJECT_BINARY_DIR}/icons)

add_executable(vantu6_icon ${PROJECT_SOURCE_DIR}/tools/icon.cpp)
target_link_libraries(vantu6_icon PRIVATE vantu6_game vantu_platform_private)

set(VANTU_ICON_FILES "")
foreach(n ${VANTU_ICON_SIZES})
  list(APPEND VANTU_ICON_FILES ${VANTU_ICON_DIR}/vantu6-${n}.png)
endforeach()
add_custom_command(
  OUTPUT ${VANTU_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTU_ICON_DIR}
  COMMAND vantu6_icon ${VANTU_ICON_DIR} ${VANTU_ICON_SIZES}
  DEPENDS vantu6_icon
  COMMENT "Drawing the icon at ${VANTU_ICON_SIZES} px"
  VERBATIM)
add_custom_target(vantu6_icons ALL DEPENDS ${VANTU_ICON_FILES})

# The icon's test runs the tool itself.
if(TARGET unit_icon_test)
  target_compile_definitions(unit_icon_test PRIVATE VANTU_ICON_TOOL="$<TARGET_FILE:vantu6_icon>")
  add_dependencies(unit_icon_test vantu6_icon)
endif()

# The window shows the same drawing as its icon: a table compiled into the program,
# which hands it to the window before it starts.
set(VANTU_WINDOW_ICON_PX 64)
set(VANTU_WINDOW_ICON_CPP ${VANTU_ICON_DIR}/window_icon.cpp)
add_custom_command(
  OUTPUT ${VANTU_WINDOW_ICON_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTU_ICON_DIR}
  COMMAND vantu6_icon --table ${VANTU_WINDOW_ICON_CPP} ${VANTU_WINDOW_ICON_PX}
  DEPENDS vantu6_icon
  COMMENT "Drawing the window's icon"
  VERBATIM)
add_custom_target(vantu6_window_icon DEPENDS ${VANTU_WINDOW_ICON_CPP})
target_sources(vantu6 PRIVATE ${VANTU_WINDOW_ICON_CPP})
add_dependencies(vantu6 vantu6_window_icon)
