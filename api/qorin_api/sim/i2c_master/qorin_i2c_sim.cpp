/*
 * Turns a write to the control register into a bus selection, then hands each written or read byte
 * to the chips filed under that bus. Callers select first, send the address byte with a start,
 * move the data, and finish with a stop. The selection is held while a transaction is open; a stop
 * or an unanswered address closes it. Chips and 1-Wire channels added before bind are lost,
 * because bind empties both tables.
 */
#include "qorin_api/sim/i2c_master/qorin_i2c_sim.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"

#include <algorithm>
#include <chrono>

namespace sim {

namespace {

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// clock_ is declared ahead of lastAccess_, so it is already usable when the first timestamp is
// taken.
QorinI2CSim::QorinI2CSim() : clock_(steadyNanoseconds), lastAccess_(clock_()) {}

void QorinI2CSim::setSteadyClock(SteadyClock clock)
{
    clock_ = clock ? std::move(clock) : SteadyClock(steadyNanoseconds);
    // The old timestamp belongs to another time base, so spacing has to restart from the new
    // clock.
    lastAccess_ = clock_();
}

void QorinI2CSim::bind(int boardNumber, AdapterPlacer placeAdapter)
{
    boardNumber_ = boardNumber;
    placeAdapter_ = std::move(placeAdapter);
    devices_.clear();
    oneWireChannels_.clear();
    installCommonDevices();
}

uint32_t QorinI2CSim::busKey(uint32_t selection) const
{
    // Here the whole selection word is the key; otherwise bits 16 to 27 are, so 0x00120000 gives
    // bus 0x012. An unbound master (board number -1) takes the second form without asking for a
    // board type.
    if (boardNumber_ >= 0 && boardAccess().getBoardType(boardNumber_) == TAT_PELTRA)
        return selection;
    return (selection >> 16) & 0xFFF;
}

uint32_t QorinI2CSim::i2cClockSelect(uint32_t chan_sel, uint32_t clock_400_kHz)
{
    QORIN_TRACE_SCOPE(4, " uint32 chan_sel = {}, uint32 clock_400_kHz = {},", static_cast<int32_t>(chan_sel),
                      static_cast<int32_t>(clock_400_kHz));
    // The caller still gets success, but the old selection stays, so the rest of the transaction
    // reaches the same chips.
    if (transactionActive_) {
        QORIN_LOG_ERROR("Error: Reset of clocksource during a I2C transaction");
        return ApiSuccess;
    }
    selection_ = chan_sel;
    return ApiSuccess;
}

void QorinI2CSim::i2cTransactionStart(uint64_t owner)
{
    transactionActive_ = true;
    transactionOwner_ = owner;
}

bool QorinI2CSim::speedLimited()
{
    return !simulationActive.load() || QorinConfig::instance().getBool("i2c_sim/limit_speed");
}

void QorinI2CSim::waitForSpacing() const
{
    // A busy wait: sleeping would overshoot spacings this short.
    const int64_t due = lastAccess_ + minSpacingUs * 1000;
    // The comparison is inclusive: after an access at 1,000,000 ns the loop ends at 1,120,001 at
    // the earliest. A replacement clock must advance between calls, or this never returns.
    while (clock_() <= due) {
    }
}

// The chips are reached in place, in table order: no chip changes the table, and a byte is the
// bus's busiest path.
template <class Access>
std::pair<QorinI2CSim::DeviceTable::const_iterator, QorinI2CSim::DeviceTable::const_iterator>
QorinI2CSim::accessSelectedChips(Access access)
{
    const auto chips = devices_.equal_range(busKey(selection_));
    const bool paced = speedLimited();
    for (auto entry = chips.first; entry != chips.second; ++entry) {
        if (paced)
            waitForSpacing();
        access(*entry->second);
        // Stamped after the access, so the gap runs from its end. Each chip on the bus waits
        // separately: three chips add at least two gaps of 120 us to one byte.
        if (paced)
            lastAccess_ = clock_();
    }
    return chips;
}

uint32_t QorinI2CSim::i2cWriteByte(bool bstart, bool bstop, uint8_t data, uint64_t owner)
{
    QORIN_TRACE_SCOPE(4, " bool bstart = {}, bool bstop = {}, uint8 data = {},", bstart, bstop, data);
    if (selection_ == noSelection)
        QORIN_LOG_ERROR("Error: No I2C Clock Source set");
    // Rejected before any state changes, so a transaction already open stays open.
    if (bstart && bstop)
        return ApiFailed;
    if (bstart)
        i2cTransactionStart(owner);
    // The chips see the byte before they are asked whether they answer its address.
    const auto [first, last] = accessSelectedChips([&](IfI2CDevice& chip) { chip.onByte(data, bstart, bstop); });
    const uint8_t address = qorin_api_sim::busAddressOf(data);
    const auto answers = [address](const auto& entry) { return entry.second->answersAddress(address); };
    // An empty bus also counts as unacknowledged. Bytes without a start skip this check and
    // succeed even with no chip present.
    if (bstart && std::none_of(first, last, answers)) {
        // The real master gives up the bus after an address nobody acknowledged.
        transactionActive_ = false;
        return ApiI2CNoAckSeen;
    }
    if (bstop)
        transactionActive_ = false;
    return ApiSuccess;
}

uint32_t QorinI2CSim::i2cReadByte(bool bstart, bool bstop, uint8_t* data)
{
    QORIN_TRACE_SCOPE(4, " bool bstart = {}, bool bstop = {},", bstart, bstop);
    if (selection_ == noSelection)
        QORIN_LOG_ERROR("Error: No I2C Clock Source set");
    // A transaction opens only through i2cWriteByte, which carries the address byte.
    if (bstart)
        return ApiFailed;
    uint8_t discarded = 0;
    // Chips get a usable pointer even when the caller drops the value.
    if (data == nullptr)
        data = &discarded;
    // All chips share one destination, so where several write it, the last in table order wins.
    const auto [first, last] = accessSelectedChips([&](IfI2CDevice& chip) { chip.read(data, false, bstop); });
    if (first == last)
        *data = 0;
    if (bstop)
        transactionActive_ = false;
    return ApiSuccess;
}

void QorinI2CSim::onCtrlRegChanged(QorinBarSim&, uint32_t barIndex, uint32_t offset, uint32_t data)
{
    QORIN_TRACE_SCOPE(4, " uint32 barIndex = {}, uint32 offset = 0x{:08X},", barIndex, offset);
    QORIN_LOG_DEBUG("- uint32 data = 0x{:08X},", data);
    // The selection can be refused here too, if a transaction is open.
    if (barIndex == 1 && offset == ctrlRegister)
        i2cClockSelect(data, 1);
}

void QorinI2CSim::onWBRegChanged(QorinBarSim&, uint32_t barIndex, uint32_t offset, uint32_t data)
{
    QORIN_TRACE_SCOPE(4, " uint32 barIndex = {}, uint32 offset = 0x{:08X},", barIndex, offset);
    QORIN_LOG_DEBUG("- uint32 data = 0x{:08X},", data);
    if (barIndex == 1 && offset == wbRegister)
        QORIN_LOG_ERROR("Error: Accessed I2C_WB_REG from userspace");
}

// The bus is a key as busKey produces it, not a selection word, and the device must not be null.
void QorinI2CSim::addDevice(uint32_t bus, std::shared_ptr<IfI2CDevice> device)
{
    const uint8_t address = device->address();
    if (address == 0)
        return;
    // Removing first keeps one chip per address on a bus; the replacement moves to the end of the
    // order.
    removeDevice(bus, address);
    // A multimap inserts behind the entries of an equal key.
    devices_.emplace(bus, std::move(device));
}

void QorinI2CSim::removeDevice(uint32_t bus, uint8_t address)
{
    if (address == 0)
        return;
    const auto [first, last] = devices_.equal_range(bus);
    const auto found = std::find_if(first, last, [&](const auto& entry) { return entry.second->address() == address; });
    // A miss yields the end of this bus's range, which may be another bus's first chip, so the
    // test is against last.
    if (found != last)
        devices_.erase(found);
}

QorinI2CSim::DeviceList QorinI2CSim::devicesOnBus(uint32_t selection) const
{
    DeviceList devices;
    const auto [first, last] = devices_.equal_range(busKey(selection));
    for (auto entry = first; entry != last; ++entry)
        devices.push_back(entry->second);
    return devices;
}

void QorinI2CSim::setOneWireChannel(int32_t channel, std::shared_ptr<IfOWMaster> bridge, uint32_t bridgeChannel)
{
    oneWireChannels_.insert_or_assign(channel, OneWireChannel {std::move(bridge), bridgeChannel});
}

QorinI2CSim::OneWireChannel QorinI2CSim::findOneWireChannel(uint32_t channel) const
{
    // Keys are signed, so channel 0xFFFFFFFF looks up -1.
    const auto found = oneWireChannels_.find(static_cast<int32_t>(channel));
    return found == oneWireChannels_.end() ? OneWireChannel {} : found->second;
}

} // namespace sim
