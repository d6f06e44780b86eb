# Tests live beside the code they test. Each component adds its test sources to a suite; the
# suites of one layer are linked into one test program, so that the library's code is linked
# once per layer rather than once per component (a sanitized test program carries most of
# the library). The root list creates the programs once every component has been read.
enable_testing()

# The program of a suite that does not name one: by the folder of its first sources.
set(QN_TEST_PROGRAM_FOLDERS
  api/qorin_api/sim sim
  api/qorin_api/low_level_api low_level
  api/qorin_api/top_level_api top_level
  api/qorin_api api
  lib lib
)

function(_qn_default_test_program folder out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
  set(pairs ${QN_TEST_PROGRAM_FOLDERS})
  while(pairs)
    list(POP_FRONT pairs prefix program)
    if(rel STREQUAL prefix OR rel MATCHES "^${prefix}/")
      set(${out} ${program} PARENT_SCOPE)
      return()
    endif()
  endwhile()
  # A folder outside the table is a program of its own, named after its top folder.
  string(REGEX REPLACE "/.*" "" top ${rel})
  set(${out} ${top} PARENT_SCOPE)
endfunction()

# qn_add_tests(<suite> SOURCES <files...> LIBS <targets...> [DEPENDS <targets...>]
#              [DEFINITIONS <NAME=value...>] [PROGRAM <name>] [TSAN])
# TSAN marks the sources of this call as tests that run threads: the ThreadSanitizer tree
# builds each suite from its TSAN sources alone (with the LIBS, DEPENDS and DEFINITIONS of
# those calls), so its cost follows the threaded code, not the whole suite. Their tests carry
# the label "tsan". DEPENDS names targets the tests load at run time rather than link;
# DEFINITIONS are compile definitions of the suite (fixture folders, paths of built files).
# PROGRAM puts the sources of the call in a program of that name (tests that need a process
# of their own name one); by default the calling folder chooses it. GoogleTest names must be
# unique within a program.
function(qn_add_tests suite)
  cmake_parse_arguments(ARG "TSAN" "PROGRAM" "SOURCES;LIBS;DEPENDS;DEFINITIONS" ${ARGN})
  if("thread" IN_LIST QN_SANITIZE AND NOT ARG_TSAN)
    return()
  endif()
  set(sources "")
  foreach(src IN LISTS ARG_SOURCES)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  set(program ${ARG_PROGRAM})
  if(NOT program)
    _qn_default_test_program(${CMAKE_CURRENT_SOURCE_DIR} program)
  endif()
  # The part of a suite that one program holds: its sources and what they need.
  set(part ${program}_${suite})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_PROGRAMS ${program})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${program}_PARTS ${part})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${part}_SOURCES ${sources})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${part}_LIBS ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${part}_DEPENDS ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${part}_DEFINITIONS ${ARG_DEFINITIONS})
  if(ARG_TSAN)
    set_property(GLOBAL PROPERTY QN_TEST_${program}_TSAN TRUE)
  endif()
endfunction()

# Headers that nearly every test batch parses: in sanitized trees (QN_PCH) they are parsed once
# for all test programs. The one header is built without the definitions of any suite, so that
# every part can reuse it.
set(QN_TEST_PCH_HEADERS
  <gmock/gmock.h> <gtest/gtest.h>
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <mutex> <optional> <set> <sstream> <stdexcept> <string>
  <thread> <utility> <vector>
  <boost/container/flat_map.hpp> <boost/rational.hpp> <boost/variant.hpp> <pugixml.hpp>
  # As for the libraries' header: clang only (cmake/QnPch.cmake).
  $<$<CXX_COMPILER_ID:Clang>:${QN_FMT_FORMATTING_ENGINE}>
)

# Compile options of the test programs' own sources after the tree's (./build.sh: -g0 in the
# ASan+UBSan tree).
set(QN_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the test sources, after the tree's")
set(QN_TEST_UNITY_BATCH_SIZE 96 CACHE STRING "Test sources per unity batch in sanitized trees")

function(_qn_add_test_pch)
  set(source ${CMAKE_BINARY_DIR}/qn_test_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Owner of the test programs' precompiled header.\n")
  add_library(qn_test_pch OBJECT ${source})
  target_link_libraries(qn_test_pch PRIVATE GTest::gmock pugixml::pugixml Boost::headers)
  target_precompile_headers(qn_test_pch PRIVATE ${QN_TEST_PCH_HEADERS})
  qn_cacheable_pch(qn_test_pch)
endfunction()

# A definition name given two values by the parts of one program.
function(_qn_check_test_definitions program definitions)
  set(seen "")
  foreach(definition IN LISTS definitions)
    string(REGEX REPLACE "=.*" "" name "${definition}")
    if(name IN_LIST seen)
      message(FATAL_ERROR "Test program ${program}: ${name} is defined with two values; give one of them another name")
    endif()
    list(APPEND seen ${name})
  endforeach()
endfunction()

function(qn_finalize_test_suites)
  get_property(programs GLOBAL PROPERTY QN_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES programs)
  if(QN_PCH)
    _qn_add_test_pch()
  endif()
  set(tsan_targets "")
  set(all_sources "")
  foreach(program IN LISTS programs)
    get_property(parts GLOBAL PROPERTY QN_TEST_${program}_PARTS)
    get_property(tsan GLOBAL PROPERTY QN_TEST_${program}_TSAN)
    list(REMOVE_DUPLICATES parts)
    # The sources of all parts of a program compile together, in unity batches that cross the
    # suites: most suites have one or two sources, and a batch of its own for each costs the
    # test headers' instantiations once per suite. A source sees the file scope of those
    # before it in its batch, so each keeps its names in a namespace of its own
    # (cmake/check_test_scopes.py, over the list written below). The parts' definitions name
    # each its own fixture, so one that two parts give different values would be ambiguous:
    # refused here.
    set(sources "")
    set(libs "")
    set(depends "")
    set(definitions "")
    foreach(part IN LISTS parts)
      get_property(part_sources GLOBAL PROPERTY QN_TEST_${part}_SOURCES)
      get_property(part_libs GLOBAL PROPERTY QN_TEST_${part}_LIBS)
      get_property(part_depends GLOBAL PROPERTY QN_TEST_${part}_DEPENDS)
      get_property(part_definitions GLOBAL PROPERTY QN_TEST_${part}_DEFINITIONS)
      list(APPEND sources ${part_sources})
      list(APPEND libs ${part_libs})
      list(APPEND depends ${part_depends})
      list(APPEND definitions ${part_definitions})
    endforeach()
    list(REMOVE_DUPLICATES sources)
    list(APPEND all_sources ${sources})
    list(REMOVE_DUPLICATES libs)
    list(REMOVE_DUPLICATES depends)
    list(REMOVE_DUPLICATES definitions)
    _qn_check_test_definitions(${program} "${definitions}")
    set(objects ${program}_test_objects)
    add_library(${objects} OBJECT ${sources})
    target_link_libraries(${objects} PRIVATE ${libs} qn_testing GTest::gmock)
    target_compile_definitions(${objects} PRIVATE ${definitions})
    target_compile_options(${objects} PRIVATE ${QN_TEST_COMPILE_OPTIONS})
    set_target_properties(${objects} PROPERTIES UNITY_BUILD_BATCH_SIZE ${QN_TEST_UNITY_BATCH_SIZE})
    if(QN_PCH)
      target_precompile_headers(${objects} REUSE_FROM qn_test_pch)
    endif()
    if(depends)
      add_dependencies(${objects} ${depends})
    endif()
    list(LENGTH sources source_count)
    set(target ${program}_tests)
    add_executable(${target})
    target_link_libraries(${target} PRIVATE ${objects} qn_testing GTest::gmock_main)
    set(labels ${program})
    if(tsan)
      list(APPEND labels tsan)
      list(APPEND tsan_targets ${target})
    endif()
    # Starting a sanitized test program costs far more than most of its tests, so ctest runs
    # each program in a few shards (one per four test sources) rather than once per test.
    # The ThreadSanitizer tree's programs hold only the threaded tests, a few of them long
    # public-path runs: one shard per source there, or a shard of several of them ends the
    # stage alone. A failing shard names its failed tests; run the program with --gtest_filter
    # to repeat one.
    set(sources_per_shard 4)
    if("thread" IN_LIST QN_SANITIZE)
      set(sources_per_shard 1)
    endif()
    math(EXPR shards "(${source_count} + ${sources_per_shard} - 1) / ${sources_per_shard}")
    math(EXPR last_shard "${shards} - 1")
    foreach(shard RANGE ${last_shard})
      set(test_name ${program}.${shard})
      add_test(NAME ${test_name} COMMAND ${target})
      set_tests_properties(${test_name} PROPERTIES
        LABELS "${labels}" TIMEOUT 600
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endforeach()
  list(JOIN all_sources "\n" listing)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test_sources.txt CONTENT "${listing}\n")
  add_custom_target(qn_tsan_tests)
  if(tsan_targets)
    add_dependencies(qn_tsan_tests ${tsan_targets})
  endif()
endfunction()

# qn_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Sanitized trees only check that a benchmark compiles, so that it keeps building with the
# code it measures, without generating its code (cmake/compile_syntax_only.sh); its figures
# mean something only in the release tree, which links and runs it.
function(qn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(QN_SANITIZE)
    add_library(${name} OBJECT ${ARG_SOURCES})
    # Most benchmarks measure the floors from the device layer up: they take those floors'
    # precompiled header (QN_BOARD_HEADERS, cmake/QnPch.cmake).
    set_target_properties(${name} PROPERTIES
      CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/compile_syntax_only.sh
      QN_BOARD_HEADERS ON)
  else()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
endfunction()
