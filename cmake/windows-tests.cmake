# The unit tests for Windows, cross-built: GoogleTest from Debian's sources
# (package googletest) built with the same toolchain, and the test sources
# but those tests/windows_excluded.txt names. Run under wine (.ci/windows.sh).
set(TAVLORN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")

# GoogleTest is not held to our warning options.
get_directory_property(tavlorn_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TAVLORN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${tavlorn_options}")

file(GLOB_RECURSE tavlorn_test_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     *.cpp)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/windows_excluded.txt tavlorn_excluded REGEX "^[^#]")
list(REMOVE_ITEM tavlorn_test_sources ${tavlorn_excluded})
# A change to the list configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/windows_excluded.txt)

add_executable(tavlorn_tests ${tavlorn_test_sources})
target_include_directories(tavlorn_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavlorn_tests PRIVATE tavlorn_app GTest::gtest GTest::gtest_main)
target_compile_definitions(tavlorn_tests PRIVATE
  TAVLORN_BINARY="$<TARGET_FILE:tavlorn>"
  TAVLORN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  TAVLORN_CORPUS="${TAVLORN_CORPUS_PATH}")
add_dependencies(tavlorn_tests tavlorn)
# One test for the whole program: discovering each case would start wine
# once per case.
add_test(NAME tavlorn_tests COMMAND tavlorn_tests)
