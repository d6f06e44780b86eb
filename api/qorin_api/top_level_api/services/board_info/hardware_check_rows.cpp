#include "qorin_api/top_level_api/services/board_info/hardware_check_rows.h"

#include "qorin_api/top_level_api/hwtest/src/board_hardware_check.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_can.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_data_transfer.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_i2c.h"

#include <array>

namespace hardware_check_rows {

struct BoardCheck {
    int (*set)(int board, int item, const std::string& name, const std::string& text);
    int (*get)(int board, int item, const std::string& name, std::string& out);
};

// In the order of BoardCheckKind.
const std::array<BoardCheck, 4> kChecks {{
    {&SetDataTransferCheck, &GetDataTransferCheckResult},
    {&SetHardwareCheck, &GetHardwareCheck},
    {&SetI2CCheck, &GetI2CCheckResult},
    {&SetCANCheck, &GetCANCheckResult},
}};

} // namespace hardware_check_rows

using hardware_check_rows::kChecks;

int32_t setBoardCheck(int32_t kind, const TargetPart& board, const TargetPart& item, const std::string& text)
{
    return kChecks.at(static_cast<size_t>(kind)).set(board.nNo, item.nNo, item.written, text);
}

int32_t getBoardCheck(int32_t kind, const TargetPart& board, const TargetPart& item, std::string& out)
{
    return kChecks.at(static_cast<size_t>(kind)).get(board.nNo, item.nNo, item.written, out);
}
