#pragma once

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <optional>
#include <string>

// The target driver/api/QorinSystemSim (target type 28): a set attaches simulated 1-Wire
// devices, sets the sample-generation policies or the SPI behaviour of a simulated CAN-FD
// controller; a get answers an XML query with the state of a simulated chip or sub-simulator.

// Not rows: the name written is the simulator's command or query, which they parse.
int32_t SetQorinSystemSim_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                              const std::string& value);
int32_t GetQorinSystemSim_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                              std::string& out);

// The number behind the first occurrence of keyword in element (both compared in upper case),
// read as "%d" reads it: leading white space and a sign accepted, reading stops at the first
// other character. None when no digit follows or the number does not fit an int.
std::optional<int> parseKeywordNumber(const std::string& element, const std::string& keyword);

// Installs the handler table of target type 28.
void registerSimPropTable();
