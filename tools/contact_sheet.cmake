# The contact sheet: every font of the game at its sizes, drawn into PNGs for looking at.
add_executable(contact_sheet ${CMAKE_CURRENT_SOURCE_DIR}/contact_sheet.cpp)
target_link_libraries(contact_sheet PRIVATE vantu_platform_private)
