#pragma once

// The range of the plug-in module on a 73XX power or sub-module channel, chosen by the
// module's TEDS template: nothing for templates 55 and 56; for template 57 the
// current-transformer module's I/O ports (amplifier type 13) or the high-voltage module's
// range (any other type).

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

namespace paramupdateai {

// The bytes of the hexadecimal text "AI<channel>/PortIOROMCodeRaw" below the node; empty when
// there is none or it is no whole hexadecimal byte string.
std::vector<uint8_t> readPortIoRomCode(pugi::xml_node node, int32_t channel);

// 0 without a template 55, 56 or 57; else the module updater's result.
int updateModuleRange(int board, int channel, const tagBOARD_AI_CHANNEL_PROP& record);

} // namespace paramupdateai
