#pragma once

// The board-info rows of the board hardware checks: board number, item number and item text
// of the target go to the checks in hwtest/src/ as they are.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

int32_t SetBoardHardwareCheck_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                                  const std::string& value);
int32_t GetBoardHardwareCheck_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                                  std::string& out);
int32_t SetBoardI2CCheck_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                             const std::string& value);
int32_t GetBoardI2CCheck_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                             std::string& out);
int32_t SetBoardCANCheck_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                             const std::string& value);
int32_t GetBoardCANCheck_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                             std::string& out);
int32_t SetBoardDataTransferCheck_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                                      const std::string& value);
int32_t GetBoardDataTransferCheck_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                                      std::string& out);
