#pragma once

// The family of descriptor rows of the counter signal sources' trigger levels
// ("BoardId{}/CounterSignalSources/<signal>", cnt_signal_sources.cpp): a row names the level's
// node under the signal ("Threshold", "ReTrigger"), the member of the signal's stored pair that
// keeps it and the base of its result codes. Both directions take the target's parts: the
// signal is the second element of the item's path.
//
// Parts (ERR_INVALID_BOARD_NO for the every-board keyword or a board without a record,
// ERR_TARGET_UNKNOWN for a target without a signal or a signal the board's level table does
// not hold; then as cnt_signal_sources.h says):
//   set   the level from a value with a unit (SetSignalSourceTriggerLevel), inside the entry
//         trace of the row's name at level 4
//   get   the level in the full scale's unit, or in the unit the name asks for
//         (GetSignalSourceTriggerLevel)

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct SignalSourceFamily;
using SignalSourceRow = prop::Descriptor<SignalSourceFamily>;

struct SignalSourceFamily {
    using Record = QorinTriggerLevel;
    using Call = PropCall;

    enum class Store : uint8_t { None };
    enum class Show : uint8_t { None };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t setParts(const SignalSourceRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, const std::string& text);
    static int32_t getParts(const SignalSourceRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, std::string& out);
};
