#pragma once

// The firmware sub-targets' family of descriptor rows (firmware_prop_tables.cpp): "Base",
// "Con" and "mcu" of a board ("BoardId0/Base"). Every step takes the target's parts (form 4):
// the board's number and the sub-target as the client wrote it. The rows have no record member.
//
// Stores:
//   Check     the board check `selector` names (BoardCheck) set up with the value text, through
//             the installed checks (board_checks.h)
//   Refused   codes.notValid, always
// Shows:
//   Firmware  the "Firmware" document of the sub-target, with its listing's verdict
//             (CheckFirmware, firmware_listing.h)
//   Check     the result of the board check `selector` names
//   Refused   codes.notValid, always

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct FirmwareFamily;
using FirmwareRow = prop::Descriptor<FirmwareFamily>;

struct FirmwareFamily {
    using Record = QorinDeviceRecord;
    using Call = PropCall;

    enum class Store : uint8_t { None, Check, Refused };
    enum class Show : uint8_t { None, Firmware, Check, Refused };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t setParts(const FirmwareRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, const std::string& text);
    static int32_t getParts(const FirmwareRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, std::string& out);
};
