/*
 * Routes board checks requested through IfBoardChecks to the Set and Get functions of the
 * data-transfer, I2C, hardware and CAN checks. The enum value picks the function; board number,
 * item number, sub-target and text pass through unaltered, and the function's code comes straight
 * back. The one object behind boardItemChecks() has no data of its own.
 */
#include "qorin_api/top_level_api/hwtest/src/board_item_checks.h"

#include "qorin_api/top_level_api/hwtest/src/board_hardware_check.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_can.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_data_transfer.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_i2c.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace hwtest {
namespace {

class BoardItemChecks final : public IfBoardChecks {
public:
    int setCheck(BoardCheck check, int nBoardNo, int nItemNo, const std::string& subTarget,
                 const std::string& value) override
    {
        // There is no default case, so a compiler that warns about unhandled enumerators points
        // out a new BoardCheck value here; a value outside the enum ends in ERR_INTERNAL_ERROR.
        switch (check) {
        case BoardCheck::DataTransfer:
            return SetDataTransferCheck(nBoardNo, nItemNo, subTarget, value);
        case BoardCheck::I2C:
            return SetI2CCheck(nBoardNo, nItemNo, subTarget, value);
        case BoardCheck::Hardware:
            return SetHardwareCheck(nBoardNo, nItemNo, subTarget, value);
        case BoardCheck::CAN:
            return SetCANCheck(nBoardNo, nItemNo, subTarget, value);
        }
        return ERR_INTERNAL_ERROR;
    }

    int getCheck(BoardCheck check, int nBoardNo, int nItemNo, const std::string& subTarget,
                 std::string& out) override
    {
        switch (check) {
        case BoardCheck::DataTransfer:
            return GetDataTransferCheckResult(nBoardNo, nItemNo, subTarget, out);
        case BoardCheck::I2C:
            return GetI2CCheckResult(nBoardNo, nItemNo, subTarget, out);
        case BoardCheck::Hardware:
            return GetHardwareCheck(nBoardNo, nItemNo, subTarget, out);
        case BoardCheck::CAN:
            return GetCANCheckResult(nBoardNo, nItemNo, subTarget, out);
        }
        // On this path out keeps whatever the caller put in it.
        return ERR_INTERNAL_ERROR;
    }
};

} // namespace

IfBoardChecks& boardItemChecks()
{
    static BoardItemChecks checks;
    return checks;
}

} // namespace hwtest
