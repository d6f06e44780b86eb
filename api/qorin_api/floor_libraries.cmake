# One static library per floor of cmake/floors.txt, each linking only floors below its own.
# A folder adds its sources to its floor's library with qn_floor_sources; in the sanitized
# trees each folder's sources form one unity batch, so that names private to a source need
# not differ from those of another folder, only from those of its own folder.

# The folders where a simulated board's bring-up spends most of its time (QN_OPTIMISE_BRING_UP
# in cmake/QnCompiler.cmake): building the property document, reading it into the property
# tree, the property texts, the default configuration and the simulated boards' registers.
# Then the folders that the tests' calls on a running board spend most time in, which save more
# test time optimised than their batches take longer to compile: the device layer, the board and
# its manager, the analog-input, digital-input and bus properties, the acquisition and sync
# settings, the integer commands and command functions, the background tasks, calibration, the
# PLL, the parameter updates and range checks, the I2C chips, and the simulator's acquisition,
# signal generators, I2C master and devices.
set(QN_BRING_UP_FOLDERS
  top_level_api/src top_level_api/PropertyXML model/property_tree top_level_api/parameters/param_text
  top_level_api/services/board_config units sim
  low_level_api low_level_api/board low_level_api/board_mgr low_level_api/board_device model/config
  top_level_api/channels/ai_props top_level_api/channels/di_props top_level_api/channels/bus_props
  top_level_api/parameters/acq top_level_api/parameters/sync
  top_level_api/services/param_int top_level_api/services/cmd_functions top_level_api/services/background
  top_level_api/cal top_level_api/pll top_level_api/updaters/param_update
  top_level_api/updaters/ai_range_checks top_level_api/i2c
  sim/acq_sim sim/acq_sim/board sim/acq_sim/generators sim/i2c_master sim/i2c_devices)

# qn_floor_sources(<floor library> <sources...>)
function(qn_floor_sources library)
  target_sources(${library} PRIVATE ${ARGN})
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  file(RELATIVE_PATH folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "${folder}" group)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${library} PROPERTIES UNITY_GROUP ${group})
  if(QN_OPTIMISE_BRING_UP AND folder IN_LIST QN_BRING_UP_FOLDERS)
    get_target_property(binary_dir ${library} BINARY_DIR)
    qn_optimise_batch(${library} ${binary_dir}/CMakeFiles/${library}.dir/Unity/unity_${group}_cxx.cxx)
  endif()
endfunction()

add_library(qorin_ground STATIC)  # floor ground
add_library(qorin_device STATIC)  # floor device
add_library(qorin_simulator STATIC)  # floor sim
add_library(qorin_parameters STATIC)  # floor parameters
add_library(qorin_chips STATIC)  # floor chips
add_library(qorin_updaters STATIC)  # floor updaters
add_library(qorin_channels STATIC)  # floor channels
add_library(qorin_services STATIC)  # floor services
add_library(qorin_families STATIC)  # floor families
add_library(qorin_exports STATIC)  # floor export
foreach(library IN ITEMS qorin_ground qorin_device qorin_simulator qorin_parameters qorin_chips qorin_updaters qorin_channels qorin_services qorin_families qorin_exports)
  target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR}/api)
  set_target_properties(${library} PROPERTIES UNITY_BUILD_MODE GROUP)
endforeach()

# What each floor library links: the floors below it, the support libraries and packages.
target_link_libraries(qorin_ground
  PUBLIC Boost::headers fmt::fmt pugixml::pugixml uni uni_api_support
  PRIVATE ${CMAKE_DL_LIBS} ${QN_SPDLOG} Boost::filesystem xml_wrapper)
target_link_libraries(qorin_device
  PUBLIC qorin_ground Boost::headers pugixml::pugixml uni
  PRIVATE fmt::fmt PkgConfig::LIBUDEV uni_api_support xml_wrapper)
target_link_libraries(qorin_simulator
  PUBLIC qorin_ground qorin_device Boost::headers pugixml::pugixml uni uni_api_support
  PRIVATE Boost::thread fmt::fmt xml_wrapper)
target_link_libraries(qorin_parameters
  PUBLIC qorin_ground qorin_device Boost::headers pugixml::pugixml uni xml_wrapper
  PRIVATE fmt::fmt PkgConfig::LIBZIP uni_api_support)
target_link_libraries(qorin_chips
  PUBLIC qorin_ground qorin_device qorin_parameters
  PRIVATE fmt::fmt PkgConfig::LIBSOCKETCAN pugixml::pugixml uni_api_support uni_thread xml_wrapper)
target_link_libraries(qorin_updaters
  PUBLIC qorin_ground qorin_device qorin_parameters pugixml::pugixml uni uni_api_support xml_wrapper
  PRIVATE qorin_chips Boost::headers fmt::fmt PkgConfig::LIBZIP PkgConfig::ZLIB)
target_link_libraries(qorin_channels
  PUBLIC qorin_ground qorin_device qorin_parameters pugixml::pugixml
  PRIVATE qorin_simulator qorin_chips qorin_updaters Boost::headers fmt::fmt uni_api_support xml_wrapper)
target_link_libraries(qorin_services
  PUBLIC qorin_ground qorin_device qorin_parameters qorin_chips qorin_channels pugixml::pugixml uni
  PRIVATE qorin_updaters Boost::headers fmt::fmt uni_api_support xml_wrapper)
target_link_libraries(qorin_families
  PUBLIC qorin_ground qorin_device qorin_chips qorin_updaters qorin_channels pugixml::pugixml uni
  PRIVATE qorin_parameters qorin_services Boost::headers fmt::fmt xml_wrapper)
target_link_libraries(qorin_exports
  PUBLIC qorin_ground qorin_device qorin_services pugixml::pugixml uni
  PRIVATE qorin_simulator qorin_parameters qorin_chips qorin_updaters qorin_channels qorin_families fmt::fmt
    xml_wrapper)
