# Precompiled headers of the sanitized trees (QN_PCH), which CI builds cold: the standard,
# Boost, fmt and pugixml headers that most batches of the libraries parse are parsed once for
# the whole tree, and so are the board's headers for the floors above it. Every library reuses
# one of the two headers, built without the definitions and options of any of them; the batches
# that are optimised take the same two precompiled optimised (qn_optimise_batch). A header
# precompiled under other options is not valid for a target, so programs (position-independent
# executables), targets and sources with compile options of their own (floating-point
# contraction) and targets with C sources keep parsing their headers. The release tree goes
# without, so that it still shows a source that does not include what it uses.
set(QN_LIBRARY_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <filesystem> <functional> <map>
  <memory> <mutex> <optional> <set> <sstream> <stdexcept> <string> <string_view>
  <unordered_map> <utility> <variant> <vector>
  <boost/container/flat_map.hpp> <boost/lexical_cast.hpp> <boost/rational.hpp> <boost/variant.hpp>
  <pugixml.hpp>
  # gcc takes a precompiled header only where it sees the same definitions, and fmt's differ
  # between targets (FMT_SHARED); clang takes it all the same.
  $<$<CXX_COMPILER_ID:Clang>:${QN_FMT_FORMATTING_ENGINE}>
)

# The floors from the device layer up parse the board and its manager in most of their batches,
# and with them the property tree, its values and the backend interfaces: their libraries share
# a second header that holds those as well, and so do other targets that set QN_BOARD_HEADERS.
set(QN_BOARD_PCH_HEADERS
  ${PROJECT_SOURCE_DIR}/api/qorin_api/low_level_api/board/qorin_board.h
  ${PROJECT_SOURCE_DIR}/api/qorin_api/low_level_api/board_mgr/qorin_board_mgr.h)
set(QN_BOARD_PCH_LIBRARIES
  qorin_device qorin_parameters qorin_chips qorin_updaters qorin_channels qorin_services qorin_families
  qorin_exports)

function(_qn_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _qn_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# An object library that compiles nothing but the precompiled header of the given headers.
function(_qn_pch_owner target what)
  set(source ${CMAKE_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Owner of ${what}.\n")
  add_library(${target} OBJECT ${source})
  target_precompile_headers(${target} PRIVATE ${ARGN})
  qn_cacheable_pch(${target})
endfunction()

# The optimised batches (qn_optimise_batch) take the shared headers precompiled at -O1 as well;
# only clang can be given a precompiled header by hand.
set(QN_OPTIMISED_PCH OFF)
if(QN_PCH AND QN_OPTIMISE_BRING_UP AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(QN_OPTIMISED_PCH ON)
endif()

# The shared header that a target reuses: the upper floors' or the libraries'.
function(_qn_shared_header_of target out)
  get_target_property(board_headers ${target} QN_BOARD_HEADERS)
  if(target IN_LIST QN_BOARD_PCH_LIBRARIES OR board_headers)
    set(${out} qn_board_pch PARENT_SCOPE)
  else()
    set(${out} qn_library_pch PARENT_SCOPE)
  endif()
endfunction()

# qn_optimise_batch(<library> <unity batch source>)
# Compiles one batch of a library optimised (QN_OPTIMISE_BRING_UP in cmake/QnCompiler.cmake). The
# shared headers were precompiled unoptimised and cannot serve it: it takes its library's header
# precompiled at -O1 (QN_OPTIMISED_PCH), or else parses its headers.
function(qn_optimise_batch library source)
  if(QN_OPTIMISED_PCH)
    _qn_shared_header_of(${library} header)
    # Where CMake puts the header of the owner target qn_precompile_library_headers makes.
    set(header ${CMAKE_BINARY_DIR}/CMakeFiles/${header}_o1.dir/cmake_pch.hxx)
    set_source_files_properties(${source} TARGET_DIRECTORY ${library} PROPERTIES
      COMPILE_OPTIONS "-O1;-Xclang;-include-pch;-Xclang;${header}.pch;-Xclang;-include;-Xclang;${header}"
      OBJECT_DEPENDS ${header}.pch SKIP_PRECOMPILE_HEADERS ON)
  else()
    set_source_files_properties(${source} TARGET_DIRECTORY ${library} PROPERTIES
      COMPILE_OPTIONS "-O1;-include;${QN_FMT_FORMATTING_ENGINE}" SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The two shared headers, named <name><suffix>, compiled with the given options as well.
function(_qn_shared_headers suffix)
  _qn_pch_owner(qn_library_pch${suffix} "the libraries' precompiled header" ${QN_LIBRARY_PCH_HEADERS})
  target_link_libraries(qn_library_pch${suffix} PRIVATE pugixml::pugixml Boost::headers)
  _qn_pch_owner(qn_board_pch${suffix} "the upper floors' precompiled header" ${QN_LIBRARY_PCH_HEADERS} ${QN_BOARD_PCH_HEADERS})
  # The device floor's include paths and definitions, without a dependency on its library.
  target_include_directories(qn_board_pch${suffix} PRIVATE $<TARGET_PROPERTY:qorin_device,INCLUDE_DIRECTORIES>)
  target_compile_definitions(qn_board_pch${suffix} PRIVATE $<TARGET_PROPERTY:qorin_device,COMPILE_DEFINITIONS>)
  if(ARGN)
    target_compile_options(qn_library_pch${suffix} PRIVATE ${ARGN})
    target_compile_options(qn_board_pch${suffix} PRIVATE ${ARGN})
  endif()
endfunction()

# Gives every compiled target of the tree that has no precompiled header yet the shared one.
function(qn_precompile_library_headers)
  if(NOT QN_PCH)
    return()
  endif()
  _qn_targets_below(${PROJECT_SOURCE_DIR} targets)
  get_property(tree_options DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY COMPILE_OPTIONS)
  _qn_shared_headers("")
  if(QN_OPTIMISED_PCH)
    _qn_shared_headers(_o1 -O1)
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(own_headers ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.c$")
    if(own_headers OR reused OR sources OR NOT options STREQUAL tree_options)
      continue()
    endif()
    _qn_shared_header_of(${target} header)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${header})
  endforeach()
endfunction()

# A precompiled header from ccache was built in another tree, at another time: without the
# time stamp of the generated header in it, clang takes it all the same.
function(qn_cacheable_pch target)
  target_compile_options(${target} PRIVATE
    "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
endfunction()
