# The contact sheet: every font of the game at its sizes, drawn into PNGs for looking at.
# (Not in a cross build: it runs here, on the program's own machine model.)
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(contact_sheet ${CMAKE_CURRENT_SOURCE_DIR}/contact_sheet.cpp)
  target_link_libraries(contact_sheet PRIVATE vantu_platform_private)
endif()
