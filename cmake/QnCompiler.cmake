# Warnings and sanitizers for every target of the tree.
set(QN_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address;undefined' or 'thread'")

add_compile_options(-Wall -Wextra)
# The release tree (./build.sh bench) stays free of warnings: there every warning is an error.
# GCC 12's known false positives are silenced where they arise (uni/gcc12_false_positive.h).
if(NOT QN_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_options(-Werror)
endif()

if(QN_SANITIZE)
  list(JOIN QN_SANITIZE "," _qn_sanitizers)
  add_compile_options(-fsanitize=${_qn_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_qn_sanitizers})
  # clang prepares every function with a stack frame for the check of a use after return,
  # which stays off at run time unless ASAN_OPTIONS asks for it: never preparing it saves a
  # twentieth of the compile time, the test on every call whether the check is on, and
  # nothing the tests check.
  if("address" IN_LIST QN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize-address-use-after-return=never)
  endif()
  # The sanitizers' check data holds millions of addresses: linked at a fixed address, a test
  # program carries no relocation for each of them (a third of its size).
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")

  # Sanitized trees are built cold in every CI run: sources of a target are compiled in
  # batches, so the standard, Boost and GoogleTest headers are parsed once per batch instead
  # of once per file. A source that cannot share a batch sets SKIP_UNITY_BUILD_INCLUSION.
  # The release tree stays per file for quick incremental builds.
  set(QN_UNITY_BATCH_SIZE 8 CACHE STRING
    "Sources per unity batch of the other targets in sanitized trees, whose floor libraries batch by folder (0: one batch per target, 1: per file)")
  if(NOT QN_UNITY_BATCH_SIZE EQUAL 1)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QN_UNITY_BATCH_SIZE})
  endif()
  # Precompiled headers, for the same reason (cmake/QnPch.cmake).
  option(QN_PCH "Precompiled headers in sanitized trees" ON)
  # In both precompiled headers: the batches share one formatting engine (lib/uni). A batch
  # without them takes it with -include.
  set(QN_FMT_FORMATTING_ENGINE ${PROJECT_SOURCE_DIR}/lib/uni/fmt_formatting_engine.h)
  # Nearly every test brings simulated boards up and calls on them, and most of that time is
  # spent in a few folders of the library (QN_BRING_UP_FOLDERS in
  # api/qorin_api/floor_libraries.cmake) and in the XML layer. The unoptimised sanitized trees
  # compile that code as the address checker's authors advise (-O1), with the shared headers
  # precompiled optimised as well (qn_optimise_batch in cmake/QnPch.cmake): each of those folders
  # saves the tests more CPU time than its batch takes longer to compile.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CMAKE_CXX_FLAGS_DEBUG MATCHES "-O[1-3gs]")
    set(QN_OPTIMISE_BRING_UP ON)
  endif()
endif()

# lld links the sanitized test programs in a fraction of the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QN_HAVE_LLD)
if(QN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

find_program(QN_CCACHE ccache)
if(QN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QN_CCACHE})
endif()
