# One place for the language standard, warnings, include paths and sanitizers of every target.
function(set_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                           $<$<BOOL:${QELK_WARNINGS_AS_ERRORS}>:-Werror>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
endfunction()

if(QELK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every .cpp of the current folder to a library named after the layer.
function(qelk_layer_library name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_srcs})
  set_target_options(${name})
endfunction()

# A GoogleTest executable from every .cpp of the current folder, linked to the given libraries.
# Tests find the resource bundle through QELK_BUNDLE_DIR. Each keeps its keyring items apart from every
# other test program's (tests/support/KeyringNamespace.cpp).
function(qelk_test_suite name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_srcs} ${PROJECT_SOURCE_DIR}/tests/support/KeyringNamespace.cpp)
  set_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} foundation GTest::gmock GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QELK_BUNDLE_DIR="${QELK_BUNDLE_DIR}"
                                             QELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             QELK_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  # A folder may add CTest properties for its tests first, e.g. a RESOURCE_LOCK on a shared resource,
  # and a filter of the tests to leave out of discovery (QELK_TEST_FILTER, e.g. ones it runs itself
  # under xvfb-run).
  set(_filter)
  if(QELK_TEST_FILTER)
    set(_filter TEST_FILTER ${QELK_TEST_FILTER})
  endif()
  gtest_discover_tests(${name} ${_filter} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ${QELK_TEST_PROPERTIES})
endfunction()

# A test of the program `target` that needs a real X server: run alone under xvfb-run, whose server
# stays up when its last client leaves (a test may close the display and open it again). Sanitized builds
# run it without the leak checker: the X libraries that SDL loads and unloads leave allocations it
# cannot tell apart from the program's.
function(qelk_x_test target test)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_test(NAME ${test} COMMAND ${XVFB_RUN} -a -s "-screen 0 800x1000x24 -noreset" $<TARGET_FILE:${target}>
                                --gtest_filter=${test})
  set_tests_properties(${test} PROPERTIES TIMEOUT 120)
  if(QELK_SANITIZE)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
endfunction()
