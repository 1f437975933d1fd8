# The unit tests built for Windows (make windows): the machine layer's plain C++ tests,
# with GoogleTest built from Debian's source (googletest), each a program of its own;
# tests/windows/unit_test.sh runs them under Wine. Left out, POSIX-only: the tests that
# fork and exec, raise signals or read a pseudo-terminal (headless, stop_signals,
# terminal, console_text), those of FIFOs, links, devices and permissions (files,
# output_path), and those whose fixtures make their folders and environment with POSIX's
# calls (mkdtemp, setenv: files_data_dir, settings_file and the window backend's), icon_test
# (it runs the icon tool, which is this machine's), and
# machine_test, whose two machines in two threads meet at a std::barrier, which never
# returns under Wine, and whose threads end with thread_local keeps of the machine model
# that mingw-w64's GCC 12 destroys after freeing their storage (the game runs on one
# thread). The window's own behaviour on Windows is tested whole under Wine
# (window_test.sh).
set(VANTU_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian's googletest)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VANTU_GTEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(vantu_test_pictures STATIC harness/screen_picture.cpp harness/png_snapshot.cpp)
target_include_directories(vantu_test_pictures PUBLIC harness)
target_link_libraries(vantu_test_pictures PUBLIC vantu_platform_private)

# Each test program runs as the game does, in the UTF-8 code page: the game's manifest.
set(VANTU_WINDOWS_VERSION ${PROJECT_VERSION}.0)
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/vantu6.exe.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/test.exe.manifest @ONLY)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/test_manifest.rc "1 24 \"${CMAKE_CURRENT_BINARY_DIR}/test.exe.manifest\"\n")

set(VANTU_POSIX_ONLY_TESTS
  console_text_test files_data_dir_test files_test headless_test icon_test machine_test output_path_test settings_file_test stop_signals_test
  terminal_test window_backend_test window_chosen_keys_test window_gamepad_test window_own_files_test window_place_test
  window_screenshot_test window_video_test)
file(GLOB UNIT_TESTS CONFIGURE_DEPENDS unit/*_test.cpp)
set(VANTU_WINDOWS_UNIT_TESTS "")
foreach(src ${UNIT_TESTS})
  get_filename_component(name ${src} NAME_WE)
  if(name IN_LIST VANTU_POSIX_ONLY_TESTS)
    continue()
  endif()
  add_executable(unit_${name} ${src} ${CMAKE_CURRENT_BINARY_DIR}/test_manifest.rc)
  target_link_libraries(unit_${name} PRIVATE vantu_platform_private vantu_test_pictures gtest_main)
  if(name MATCHES "^window_")
    target_link_libraries(unit_${name} PRIVATE vantu_window_private)
  endif()
  if(name MATCHES "^page_keys")
    target_sources(unit_${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/web/page_keys.cpp)
    target_include_directories(unit_${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/web)
  endif()
  set_target_properties(unit_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/unit)
endforeach()
