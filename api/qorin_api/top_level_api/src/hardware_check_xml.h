#pragma once

// Finding the test descriptions of the analog hardware checks and preparing a test's
// checkpoint list for one channel.

#include <map>
#include <string>

#include <pugixml.hpp>

// Each finds the test element below the description's "Variable" child, or an empty node.
// The version out-value gets the "Version" attribute, -1 when it is not a decimal int.
// Optional "Version" (absent: 0):
pugi::xml_node findHardwareCheckTest(const pugi::xml_node& description, int* version, const std::string& testType);
pugi::xml_node findGainSelfJustageTest(const pugi::xml_node& description, int* version);
// Required "Version" (absent: -1; the offset compensation's read without surrounding blanks); the
// out pointer may be null:
pugi::xml_node findOffsetCompensationTest(const pugi::xml_node& description, int* version);
pugi::xml_node findThreeWireLineResistanceTest(const pugi::xml_node& description, int* version);

// Names every "Invalid" checkpoint (with attributes) "Checkpoint" again.
pugi::xml_node resetInvalidCheckpoints(pugi::xml_node test);
// Names the first checkpoint whose "Unit" is the one mapped for the key "Invalid".
pugi::xml_node markInvalidCheckpoint(pugi::xml_node test, const std::map<std::string, std::string>& invalidUnits,
                                     const std::string& key);
// Writes the excitation mapped for the key ("<value> <unit>") into the voltage and current
// checkpoints. Throws std::out_of_range when the mapped text holds no space.
pugi::xml_node applyCheckpointExcitation(pugi::xml_node test, const std::map<std::string, std::string>& excitations,
                                         const std::string& key);
