# Tests live beside the code they test, but are linked into a handful of executables
# ("suites"): each component adds its test sources to a suite, and the root list creates
# one executable per suite once every component has been read.
enable_testing()

# qn_add_tests(<suite> SOURCES <files...> LIBS <targets...> [DEPENDS <targets...>]
#              [DEFINITIONS <NAME=value...>] [TSAN])
# TSAN marks the sources of this call as tests that run threads: the ThreadSanitizer tree
# builds each suite from its TSAN sources alone (with the LIBS, DEPENDS and DEFINITIONS of
# those calls), so its cost follows the threaded code, not the whole suite. Their tests carry
# the label "tsan". DEPENDS names targets the tests load at run time rather than link;
# DEFINITIONS are compile definitions of the suite (fixture folders, paths of built files).
function(qn_add_tests suite)
  cmake_parse_arguments(ARG "TSAN" "" "SOURCES;LIBS;DEPENDS;DEFINITIONS" ${ARGN})
  if("thread" IN_LIST QN_SANITIZE AND NOT ARG_TSAN)
    return()
  endif()
  set(sources "")
  foreach(src IN LISTS ARG_SOURCES)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QN_TEST_SUITES ${suite})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${suite}_SOURCES ${sources})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${suite}_LIBS ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${suite}_DEPENDS ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY QN_TEST_${suite}_DEFINITIONS ${ARG_DEFINITIONS})
  if(ARG_TSAN)
    set_property(GLOBAL PROPERTY QN_TEST_${suite}_TSAN TRUE)
  endif()
endfunction()

function(qn_finalize_test_suites)
  get_property(suites GLOBAL PROPERTY QN_TEST_SUITES)
  list(REMOVE_DUPLICATES suites)
  set(tsan_targets "")
  foreach(suite IN LISTS suites)
    get_property(sources GLOBAL PROPERTY QN_TEST_${suite}_SOURCES)
    get_property(libs GLOBAL PROPERTY QN_TEST_${suite}_LIBS)
    get_property(tsan GLOBAL PROPERTY QN_TEST_${suite}_TSAN)
    get_property(depends GLOBAL PROPERTY QN_TEST_${suite}_DEPENDS)
    get_property(definitions GLOBAL PROPERTY QN_TEST_${suite}_DEFINITIONS)
    list(REMOVE_DUPLICATES libs)
    list(REMOVE_DUPLICATES definitions)
    set(target ${suite}_tests)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${libs} qn_testing GTest::gmock_main)
    if(depends)
      add_dependencies(${target} ${depends})
    endif()
    target_compile_definitions(${target} PRIVATE ${definitions})
    set(labels ${suite})
    if(tsan)
      list(APPEND labels tsan)
      list(APPEND tsan_targets ${target})
    endif()
    # Starting a sanitized test program costs far more than most of its tests, so ctest runs
    # each program in a few shards (one per four test sources) rather than once per test.
    # A failing shard names its failed tests; run the program with --gtest_filter to repeat one.
    list(LENGTH sources source_count)
    math(EXPR shards "(${source_count} + 3) / 4")
    math(EXPR last_shard "${shards} - 1")
    foreach(shard RANGE ${last_shard})
      set(test_name ${suite}.${shard})
      add_test(NAME ${test_name} COMMAND ${target})
      set_tests_properties(${test_name} PROPERTIES
        LABELS "${labels}" TIMEOUT 600
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endforeach()
  add_custom_target(qn_tsan_tests)
  if(tsan_targets)
    add_dependencies(qn_tsan_tests ${tsan_targets})
  endif()
endfunction()

# qn_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(qn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY QN_BENCHMARKS ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
