#include "qorin_api/top_level_api/services/board_info/hardware_check_rows.h"

#include "qorin_api/top_level_api/hwtest/src/board_hardware_check.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_can.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_data_transfer.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_i2c.h"

int32_t SetBoardHardwareCheck_Str(const TargetPart& board, const TargetPart& item, const std::string&,
                                  const std::string& value)
{
    return SetHardwareCheck(board.nNo, item.nNo, item.written, value);
}

int32_t GetBoardHardwareCheck_Str(const TargetPart& board, const TargetPart& item, const std::string&,
                                  std::string& out)
{
    return GetHardwareCheck(board.nNo, item.nNo, item.written, out);
}

int32_t SetBoardI2CCheck_Str(const TargetPart& board, const TargetPart& item, const std::string&,
                             const std::string& value)
{
    return SetI2CCheck(board.nNo, item.nNo, item.written, value);
}

int32_t GetBoardI2CCheck_Str(const TargetPart& board, const TargetPart& item, const std::string&, std::string& out)
{
    return GetI2CCheckResult(board.nNo, item.nNo, item.written, out);
}

int32_t SetBoardCANCheck_Str(const TargetPart& board, const TargetPart& item, const std::string&,
                             const std::string& value)
{
    return SetCANCheck(board.nNo, item.nNo, item.written, value);
}

int32_t GetBoardCANCheck_Str(const TargetPart& board, const TargetPart& item, const std::string&, std::string& out)
{
    return GetCANCheckResult(board.nNo, item.nNo, item.written, out);
}

int32_t SetBoardDataTransferCheck_Str(const TargetPart& board, const TargetPart& item, const std::string&,
                                      const std::string& value)
{
    return SetDataTransferCheck(board.nNo, item.nNo, item.written, value);
}

int32_t GetBoardDataTransferCheck_Str(const TargetPart& board, const TargetPart& item, const std::string&,
                                      std::string& out)
{
    return GetDataTransferCheckResult(board.nNo, item.nNo, item.written, out);
}
