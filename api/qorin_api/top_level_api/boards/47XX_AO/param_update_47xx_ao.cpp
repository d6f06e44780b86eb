/*
 * Finds the route to an output channel's chips and carries out register changes that the caller
 * supplies as functions. Both updateTCA6408 overloads end in modifyPort, which reads the port
 * byte, lets the modifier change it and writes it back. updateAK4452 reads nothing: the builder
 * fills a register map, and its flags decide between one transfer and single writes. The chip
 * operations run on the multiplexer path the caller has selected, and treat results above 0 as
 * errors.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/param_update_47xx_ao.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/channel_layout/eight_channel_board.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <exception>

namespace param_update::traits::qorin_47xx_ao {
namespace device_updates_detail {

using namespace ::qorin_47xx_ao;

// The read, the change and the write of the expander's output port.
template <class Scope, class Modify>
int modifyPort(Scope& qorinTraceScope, int board, const AccessInfoI2C& path, const Modify& modify)
{
    uint64_t read = 0;
    const int readResult = Get_TCA6408_Data(board, kTca6408, path.i2cclk, &read);
    QN_CMD_LOG_RESULT(readResult);
    int result = combineResult(0, readResult);
    // Going on after a failed read would set the pins the modifier does not touch to levels that
    // did not come from the chip.
    if (result > 0)
        return result;
    PortBits port(read & 0xFFu);
    const int modified = modify(port);
    QN_CMD_LOG_RESULT(modified);
    result = combineResult(result, modified);
    const int written = Set_TCA6408_Data(board, kTca6408, path.i2cclk, static_cast<int>(port.to_ulong()));
    QN_CMD_LOG_RESULT(written);
    return combineResult(result, written);
}

} // namespace device_updates_detail

using namespace device_updates_detail;

bool hasExpansionBoard(int board)
{
    return isEightChannelBoard(board);
}

void get47xxAccessInfoI2C(bool hasExpansion, int channel, AccessInfoI2C& path)
{
    // On an expanded board channel 6 becomes multiplexer 0xE2, channel 2. Without the expansion
    // the channel number goes to the first multiplexer as it is.
    if (!hasExpansion || (channel >= 0 && channel <= 3)) {
        path = {kFirstMux, kChannelClock, static_cast<uint32_t>(channel)};
    } else if (channel >= 4 && channel <= 7) {
        path = {kSecondMux, kChannelClock, static_cast<uint32_t>(channel - 4)};
    }
}

int DeviceUpdates47xxAO::updateTCA6408(const AccessInfoI2C& path, const ScopedI2CMuxSelection&,
                                       const TCA6408ChannelModifier& modifier,
                                       const tagBOARD_AI_CHANNEL_PROP& channel) const
{
    QORIN_TRACE_ITEMS(4);
    return modifyPort(qorinTraceScope, board_, path, [&](PortBits& port) { return modifier(port, channel); });
}

int DeviceUpdates47xxAO::updateTCA6408(const AccessInfoI2C& path, const ScopedI2CMuxSelection&,
                                       const TCA6408Modifier& modifier) const
{
    QORIN_TRACE_ITEMS(4);
    return modifyPort(qorinTraceScope, board_, path, [&](PortBits& port) { return modifier(port); });
}

int DeviceUpdates47xxAO::updateAK4452(const AccessInfoI2C& path, const ScopedI2CMuxSelection&,
                                      const AK4452RegisterMapBuilder& builder) const
{
    QORIN_TRACE_ITEMS(4);
    AK4452RegisterMap registers;
    const int built = builder(registers);
    QN_CMD_LOG_RESULT(built);
    int result = combineResult(0, built);
    // The size is tested too, as all_of also answers true for an empty map. A map with just
    // register 00h flagged is incomplete and goes through the single writes.
    const bool complete = registers.size() == i2c_ak4452::kRegisterCount &&
                          std::all_of(registers.begin(), registers.end(), [](const auto& r) { return r.write; });
    if (complete) {
        const int written = set_AK4452RegMap(board_, kAk4452, static_cast<int>(path.i2cclk), registers);
        QN_CMD_LOG_RESULT(written);
        return combineResult(result, written);
    }
    // A builder's error still writes; the first failed write ends the sequence.
    for (size_t n = 0; n < registers.size(); ++n) {
        if (!registers[n].write)
            continue;
        // The position in the map is the register address, so registers that are not to be written
        // must stay in the map as unflagged entries.
        const int written =
            set_AK4452Reg(board_, kAk4452, static_cast<int>(path.i2cclk), static_cast<int>(n), registers[n]);
        QN_CMD_LOG_RESULT(written);
        result = combineResult(result, written);
        if (written > 0)
            break;
    }
    return result;
}

} // namespace param_update::traits::qorin_47xx_ao
