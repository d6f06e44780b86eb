/*
 * Writes the codec's control registers, either the full set in one burst or a single one. Both
 * functions run through the shared attempt loop, where a retry starts over from the channel
 * selection.
 */
#include "qorin_api/top_level_api/i2c/i2c_AK4452.h"

#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"

using i2c_transfer::Steps;

int32_t set_AK4452RegMap(int nBoardNo, int dev_addr, int i2cclk, const std::vector<i2c_ak4452::AK4452Reg>& map)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int dev_addr = {}, int i2cclk = {},", nBoardNo, dev_addr, i2cclk);
    QORIN_LOG_FUNC_CALL();
    // The vector index is the register number, so the size has to match exactly. The test also
    // keeps map.back() below from running on an empty vector.
    if (map.size() != i2c_ak4452::kRegisterCount) {
        i2c_transfer::logResultCode(qorinTraceScope, ERR_PARAM_INVALID);
        return ERR_PARAM_INVALID;
    }
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, {11, "Set_AK4452RegMap ok after retries: ", ERR_SET_VALUE},
                                     [&] {
                                         Steps steps(nBoardNo);
                                         steps.select(static_cast<uint32_t>(i2cclk))
                                             .start(static_cast<uint32_t>(dev_addr))
                                             .byte(0x00);
                                         // Stops one short: indices 0 to 11 go out as plain bytes
                                         // and index 12 carries the stop. The registers' write
                                         // flags are not consulted, so a caller's map needs valid
                                         // values throughout.
                                         for (size_t i = 0; i + 1 < map.size(); ++i)
                                             steps.byte(map[i].value);
                                         return steps.stop(map.back().value).result();
                                     });
}

int32_t set_AK4452Reg(int nBoardNo, int dev_addr, int i2cclk, int regAddress, const i2c_ak4452::AK4452Reg& reg)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int dev_addr = {}, int i2cclk = {},", nBoardNo, dev_addr, i2cclk);
    QORIN_LOG_FUNC_CALL();
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, {11, "Set_AK4452Reg ok after retries: ", ERR_SET_VALUE},
                                     [&] {
                                         // Sends whatever reg holds without looking at reg.write;
                                         // the register number is not range-checked, only cut to 8
                                         // bits.
                                         return Steps(nBoardNo)
                                             .select(static_cast<uint32_t>(i2cclk))
                                             .frame({static_cast<uint32_t>(dev_addr),
                                                     static_cast<uint32_t>(regAddress), reg.value})
                                             .result();
                                     });
}
