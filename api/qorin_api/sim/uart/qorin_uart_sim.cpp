/*
 * Keeps the UART channel records and connects a connection box to the BAR 2 registers. reset()
 * attaches the box, then hooks reads of the receive and status registers and writes to the
 * transmit register, which from then on arrive in onRegisterRead and onTransmitWrite. readByte and
 * writeByte reach the same box directly, so both paths take from the same replies. The board must
 * be given through set() first, since reset() and attachDevice() do nothing without it.
 */
#include "qorin_api/sim/uart/qorin_uart_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/sim/connection_box/km43_device.h"
#include "qorin_api/sim/qorin_bar_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"

#include <map>
#include <string>

namespace sim {

namespace {

constexpr uint32_t uartBar = 2;
constexpr uint32_t byteMask = 0xFF;

} // namespace

QorinUARTSim::QorinUARTSim() = default;
QorinUARTSim::~QorinUARTSim() = default;

bool QorinUARTSim::configure(int channel, const UartChannelRecord& record)
{
    if (!isChannel(channel))
        return false;
    // Replaces the whole record, the started flag included, so configuring a started channel with
    // a default record marks it stopped.
    channels_[static_cast<size_t>(channel)] = record;
    return true;
}

bool QorinUARTSim::getConfig(int channel, UartChannelRecord& record) const
{
    if (!isChannel(channel))
        return false;
    record = channels_[static_cast<size_t>(channel)];
    return true;
}

bool QorinUARTSim::startChannel(int channel)
{
    if (!isChannel(channel))
        return false;
    channels_[static_cast<size_t>(channel)].started = true;
    return true;
}

bool QorinUARTSim::stopChannel(int channel)
{
    if (!isChannel(channel))
        return false;
    channels_[static_cast<size_t>(channel)].started = false;
    return true;
}

uint32_t QorinUARTSim::writeByte(uint8_t byte)
{
    if (!device_)
        return ApiSuccess;
    return device_->writeByte(byte);
}

uint32_t QorinUARTSim::readByte(uint8_t& byte)
{
    if (!device_)
        return ApiFailed;
    return device_->readByte(&byte);
}

void QorinUARTSim::attachDevice()
{
    static const std::map<std::string, int32_t> boxTypes = {{"KM43D", 0}, {"FENRA-16D", 1}};
    // A box once attached stays through later resets with its state, even if ConnectorBlock has
    // changed since.
    if (board_ == nullptr || device_)
        return;
    const SimulationInfo& info = boardAccess().getSimulationInfo(static_cast<int>(board_->boardNumber()));
    const auto found = boxTypes.find(info.ConnectorBlock);
    if (found == boxTypes.end())
        return;
    device_ = std::make_shared<qorin_api_sim::uart::KM43Device>(found->second);
}

void QorinUARTSim::installReadHandler(QorinBarSim& bars, uint32_t offset)
{
    // reset() runs at every opening, so the previous handler is taken off first. The new one
    // captures this, which must outlive its use.
    bars.removeHandler(uartBar, offset);
    bars.installHandler(uartBar, offset, [this](QorinBarSim& b, uint32_t bar, uint32_t o, uint32_t) {
        return onRegisterRead(b, bar, o);
    });
}

void QorinUARTSim::reset()
{
    if (board_ == nullptr || boardAccess().getBoardType(static_cast<int>(board_->boardNumber())) != TAT_7324_DLV)
        return;
    attachDevice();
    QorinBarSim& bars = board_->bars();
    installReadHandler(bars, receiveRegister);
    installReadHandler(bars, statusRegister);
    // Without this removal each further reset would add an observer, and the box would receive
    // every transmitted byte more than once.
    if (transmitObserverOwner_ != nullptr)
        bars.removeObservers(uartBar, transmitRegister, transmitObserverOwner_);
    if (bars.isValidOffset(uartBar, transmitRegister)) {
        bars.addObserver(uartBar, transmitRegister, this, &QorinUARTSim::onTransmitWrite);
        transmitObserverOwner_ = this;
    } else {
        transmitObserverOwner_ = nullptr;
    }
}

uint32_t QorinUARTSim::onRegisterRead(QorinBarSim&, uint32_t, uint32_t offset)
{
    if (offset == statusRegister)
        return statusValue;
    if (offset == receiveRegister && device_) {
        uint8_t byte = 0;
        if (device_->readByte(&byte) == ApiSuccess)
            return byte;
    }
    // No box and a failed read end here alike. The value lies outside the byte range, so a reader
    // can tell it from a received 0x00.
    return noData;
}

void QorinUARTSim::onTransmitWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    // Bits above the low eight are cut off, so 0x157 reaches the box as 0x57.
    if (device_)
        device_->writeByte(static_cast<uint8_t>(value & byteMask));
}

} // namespace sim
