#pragma once

// The per-channel result document of the AI mode checks: the channel's tests grouped by
// checkpoint into converter (gain and offset), excitation and bridge groups, each with its
// members' limits, raw and judged values and its worst state.

#include "qorin_api/top_level_api/services/self_meas/mode_checks_ai_test.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

// The tests are judged already. Empty when no document can be built.
std::shared_ptr<pugi::xml_document> buildModeCheckDocument(int channel, const std::vector<ModeChecksAITestTest*>& tests,
                                                           const std::string& baseTemp, const std::string& conTemp);

// Of a channel's "Check" element: 0 passed (also without "Passed"), 1 failed, 2 not applicable.
int parsePassedAttribute(const pugi::xml_node& check);
