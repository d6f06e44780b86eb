#pragma once

// The TEDS access of boards whose sensors sit behind a KM43D connection box: the common TEDS
// work over one SC18IM700Connection per sensor channel, after the box's bridge is brought to
// 115200 baud and the channel selected on its master.

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

namespace teds {

class TEDSHWAccess_KM43D final : public TEDSHWAccessCommon {
public:
    // Bytes the box may send after a device reset before its status byte counts as missing.
    static constexpr int kResetAnswerLimit = 64;

    // The bridge at 115200 baud (switched from 9600 when it does not answer), then the channel
    // on its master; ERROR_TEDS_NOT_FOUND when the box never answers.
    int32_t prepareHardware(int boardno, int aichnno) override;
    int32_t restoreHardware(int, int) override { return 0; }
    std::shared_ptr<IfTEDSHWConnection> createConnection(int boardno, int aichnno) override;
    // The box has no I2C channel word.
    uint32_t getI2CChannel(int, int) override { return 0; }

    // The UART at the rate, then a device reset of the first master: 0 once a byte with the
    // reset bit arrives; ERR_INTERNAL_ERROR when the UART cannot be opened or written,
    // ERROR_TEDS_NOT_FOUND when no such byte arrives.
    int testBaudRate(int board, int baud);
    // Talking at the current rate, sets the bridge's baud-rate generator for the new one.
    int setBridgeBaudRate(int board, int currentBaud, int newBaud);
};

} // namespace teds
