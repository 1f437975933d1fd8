# The option table's blocks of the man page and the README: `make docs` writes them in
# place, and a unit test fails when a checked-in copy differs from the table.
# (Not in a cross build: it runs here, on the program's own machine model.)
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(vantu6_docs ${CMAKE_CURRENT_LIST_DIR}/docs.cpp)
  target_link_libraries(vantu6_docs PRIVATE vantu_platform_private)
endif()
