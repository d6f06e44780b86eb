#pragma once

// The per-channel result document of the AI hardware checks: the channel's steps grouped by
// what they check (converter, excitation, IEPE bias, open input), each group with its members'
// limits, raw and corrected values and its worst state.

#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Steps still unfinished get eTR_SetupError with errorCode first. Empty when no document can
// be built.
std::shared_ptr<pugi::xml_document> GenerateResultXML_AICheck(int channel, int32_t errorCode,
                                                              const std::vector<HWChecksAITestTest*>& tests,
                                                              const std::string& baseTemp,
                                                              const std::string& conTemp);
