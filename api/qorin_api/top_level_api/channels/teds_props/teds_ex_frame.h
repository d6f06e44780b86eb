#pragma once

// The extended TEDS properties' family of descriptor rows (teds_ex_text_handlers.cpp), searched
// for every target type: every board and AI channel of a group number, one at a time, and the
// target's parts handed to the step, which serves an AI channel only. The rows have no record
// member: what they read comes through the board's TEDS access.
//
// Shows (parts; the entry line of the direction's trace at level 4 with the target-form
// arguments, then "Call" at level 3):
//   Document  the TEDS document `selector` names (TedsDocument) read from the sensors of the
//             addressed channel, as compact text. sval is emptied first; ERROR_TEDS_NOT_SUPPORTED
//             for a sub-target that is no AI channel; else the read's code, the document written
//             unless the read answers an error.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

struct TedsExFamily;
using TedsExRow = prop::Descriptor<TedsExFamily>;

// Which TEDS document a Document row reads: one sensor's, or the whole chain's.
enum class TedsDocument : int32_t { Sensor, Chain };

struct TedsExFamily {
    using Record = QorinDeviceRecord;
    using Call = PropCall;

    enum class Store : uint8_t { None };
    enum class Show : uint8_t { None, Document };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr PropListExpander itemList = &GetAIChannelIndexList;

    static int32_t getParts(const TedsExRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, std::string& out);
};
