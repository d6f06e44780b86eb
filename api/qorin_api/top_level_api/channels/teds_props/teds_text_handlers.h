#pragma once

// "TedsType" and "TedsMem<n>" of an analog-input channel: the ROM code of the sensor's TEDS
// chip, and one word of its memory read or written through the board's TEDS access. The rows
// are searched for every target type; the handlers accept AI channels only.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <cstdint>
#include <string>
#include <utility>

namespace teds {
class IfTEDSData;
}

PropHandlerTable tedsTextPropTable();
void registerTedsTextPropTable();

// Not a row: the ROM code cannot be written; the refusal is logged with its name.
int32_t SetTEDSTedsType_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Not a row: identifies the sensor through the board's TEDS access and writes its ROM code.
int32_t GetTEDSTedsType_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                            std::string& sval);
// Not rows: TEDS memory access, a word the name's number addresses over the regions.
int32_t GetTEDSTedsMem_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                           std::string& sval);
int32_t SetTEDSTedsMem_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                           const std::string& String);

// The count of numbers scanned from "tedsmem<n>" (letter case ignored): 1 on success.
int ParseTedsMemIndex(const std::string& item, int* n);

// Word n counted over all regions one after the other, a region's words being its pages:
// (region, word within it); (region count, 0) past the last region.
std::pair<uint32_t, uint32_t> MapTedsWordAddress(const teds::IfTEDSData& data, uint32_t n);
