/*
 * Selects a channel's 1-Wire line by handing the bridge's I2C channel and the wrapped line number
 * to the power boards' selectBridgeLine.
 */
#include "qorin_api/top_level_api/boards/73XX_SUB/tedshw_access_73xx_sub.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/tedshw_access_73xxpower.h"

namespace teds {

int32_t TEDSHWAccess_73xx_sub::prepareHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    // The second modulo keeps negative numbers in 0 to 7: 9 gives 1, and -1 gives -1 + 8 = 7.
    return selectBridgeLine(boardno, getI2CChannel(boardno, aichnno), ((aichnno % 8) + 8) % 8);
}

} // namespace teds
