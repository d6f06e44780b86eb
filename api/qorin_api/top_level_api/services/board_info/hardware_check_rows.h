#pragma once

// The board hardware checks of the board-info rows: board number, item number and item text
// of the target go to the checks in hwtest/src/ as they are.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// The checks, as the rows' selector names them.
enum BoardCheckKind : int32_t {
    kDataTransferCheck,
    kHardwareCheck,
    kI2cCheck,
    kCanCheck,
};

// The check's set-up from the text, and its result into out.
int32_t setBoardCheck(int32_t kind, const TargetPart& board, const TargetPart& item, const std::string& text);
int32_t getBoardCheck(int32_t kind, const TargetPart& board, const TargetPart& item, std::string& out);
