/*
 * Models the CAN-FD hardware as hooks on the registers of BAR 1. init() installs write observers,
 * which carry out resets, commands and SPI transfers on the stored words, and read handlers, which
 * compute what a driver sees. Busy bits stay in the stored words and are hidden only on reading,
 * which is how SPI timeouts and a disconnected transceiver can be simulated. exportState() reports
 * the reset flags set by the observers together with words read back from the controller cores.
 * The destructor removes the hooks that were recorded on installation.
 */
#include "qorin_api/sim/can/qorin_can_fd_sim.h"

#include "qorin_api/sim/can/qorin_can_fd_tables.h"
#include "qorin_api/sim/qorin_bar_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"

#include <fmt/format.h>

#include <stdexcept>

namespace sim {

namespace {

using namespace can_fd;

constexpr uint32_t bar1 = QorinBarSim::bar1;
constexpr uint64_t nanosecondsPerSecond = 1000000000;

// Channel 2 has its block at 0x6300 + 2 * 0x20 = 0x6340; its controller core starts at 0x9000.
uint32_t xcvrBlock(uint32_t channel)
{
    return xcvrBlockBase + xcvrBlockStride * channel;
}

uint32_t coreBlock(uint32_t channel)
{
    return coreBlockBase + coreBlockStride * channel;
}

// Busy bits of the status-like registers of a transceiver interface, by offset in the block.
uint32_t busyBits(uint32_t offsetInBlock)
{
    switch (offsetInBlock) {
    case xcvrStatus:
        return 0x30000;
    case xcvrReset:
        return 0x3;
    default:
        // Among the registers served by readStatusLike() this leaves the command register.
        return 0x7;
    }
}

void appendBitTiming(pugi::xml_node node, const char* name, const BTRBaseReg& reg)
{
    pugi::xml_node element = node.append_child(name);
    element.append_attribute("ipcore_register_btr_val") = fmt::format("{}", reg.word()).c_str();
    element.append_attribute("brp") = fmt::format("{}", reg.brp()).c_str();
    element.append_attribute("prop_seg") = fmt::format("{}", reg.propSeg()).c_str();
    element.append_attribute("phase_seg1") = fmt::format("{}", reg.phaseSeg1()).c_str();
    element.append_attribute("phase_seg2") = fmt::format("{}", reg.phaseSeg2()).c_str();
}

void appendRegisterWord(pugi::xml_node node, const char* name, uint32_t word)
{
    node.append_child(name).append_attribute("ipcore_register_val") = fmt::format("{}", word).c_str();
}

} // namespace

// Registers 0 to 7 start with the identity and the rest with 0. SPI writes can overwrite the
// identity bytes too.
QorinCanFDSim::XcvrRawAccess::XcvrRawAccess() : registers_(xcvrRegisterCount, 0)
{
    std::copy(xcvrIdentity.begin(), xcvrIdentity.end(), registers_.begin());
}

// Runs a transfer as soon as the start bit is written. For example, 0x1215A has the start and
// write bits set, address 0x10 and data 0x5A: register 0x10 becomes 0x5A and the word is stored
// back as 0x215A. The cleared start bit tells the driver that the transfer has finished. A write
// to address 97 or above changes no register but finishes in the same way.
void QorinCanFDSim::XcvrRawAccess::onSpiWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value)
{
    if ((value & spiStartBit) == 0)
        return;
    const uint32_t address = (value >> spiAddressShift) & spiAddressMask;
    if ((value & spiWriteBit) != 0 && address < xcvrRegisterCount)
        registers_[address] = static_cast<uint8_t>(value & spiDataMask);
    // A read transfer delivers its byte when the register is read.
    bars.writeRegister(bar, offset, value & ~spiStartBit, false);
}

// Takes the address from the word written last and puts that register's current byte into the data
// bits. After 0x12000 has been written, with register 0x10 holding 0x5A, the read gives 0x205A.
// For an address of 97 or above the stored word is returned as it is.
uint32_t QorinCanFDSim::XcvrRawAccess::onSpiRead(QorinBarSim& bars, uint32_t bar, uint32_t offset)
{
    uint32_t value = 0;
    bars.readRegister(bar, offset, value, true);
    const uint32_t address = (value >> spiAddressShift) & spiAddressMask;
    if (address < xcvrRegisterCount)
        value = (value & ~spiDataMask) | registers_[address];
    return value;
}

QorinCanFDSim::~QorinCanFDSim()
{
    // Null if init() never received a board, in which case there are no hooks to remove. Otherwise
    // the BAR simulator must still exist here, because the hooks hold pointers to this object and
    // its transceivers.
    if (barSim_ == nullptr)
        return;
    for (const RecordedObserver& observer : observers_)
        barSim_->removeObservers(observer.bar, observer.offset, observer.owner);
    for (const auto& [bar, offset] : handlers_)
        barSim_->removeHandler(bar, offset);
}

template <class Owner>
void QorinCanFDSim::addRegisterObserver(uint32_t bar, uint32_t offset, Owner* owner,
                                        void (Owner::*member)(QorinBarSim&, uint32_t, uint32_t, uint32_t))
{
    // A register outside the BARs is skipped without an error and is not recorded either, so the
    // destructor removes only what was added.
    if (bar > 2 || !barSim_->isValidOffset(bar, offset))
        return;
    barSim_->addObserver(bar, offset, owner, member);
    observers_.push_back({bar, offset, owner});
}

template <class Owner>
void QorinCanFDSim::installRecordedHandler(uint32_t bar, uint32_t offset, Owner* owner,
                                           uint32_t (Owner::*member)(QorinBarSim&, uint32_t, uint32_t))
{
    const bool installed = barSim_->installHandler(
        bar, offset,
        [owner, member](QorinBarSim& bars, uint32_t b, uint32_t o, uint32_t) { return (owner->*member)(bars, b, o); });
    // Recorded only on success, so that the destructor does not take away a handler that somebody
    // else owns.
    if (installed)
        handlers_.emplace(bar, offset);
}

void QorinCanFDSim::init(QorinBoardSim* board)
{
    board_ = board;
    barSim_ = board != nullptr ? &board->bars() : nullptr;
    if (barSim_ == nullptr)
        return;
    // Registers that react to writes get an observer for the effect and a handler for the answer.
    // The directory words get a handler alone, so writing to them does not change what is read.
    for (uint32_t k = 0; k < channelCount; ++k) {
        const uint32_t core = coreBlock(k);
        const uint32_t xcvr = xcvrBlock(k);
        addRegisterObserver(bar1, core + coreResetMode, this, &QorinCanFDSim::onCoreReset);
        installRecordedHandler(bar1, core + coreResetMode, this, &QorinCanFDSim::readStored);
        addRegisterObserver(bar1, xcvr + xcvrStatus, this, &QorinCanFDSim::onStore);
        installRecordedHandler(bar1, xcvr + xcvrStatus, this, &QorinCanFDSim::readStatusLike);
        addRegisterObserver(bar1, xcvr + xcvrReset, this, &QorinCanFDSim::onXcvrReset);
        installRecordedHandler(bar1, xcvr + xcvrReset, this, &QorinCanFDSim::readStatusLike);
        addRegisterObserver(bar1, xcvr + xcvrCommand, this, &QorinCanFDSim::onXcvrCommand);
        installRecordedHandler(bar1, xcvr + xcvrCommand, this, &QorinCanFDSim::readStatusLike);
        xcvr_[k].setBarSim(barSim_);
        addRegisterObserver(bar1, xcvr + xcvrSpi, &xcvr_[k], &XcvrRawAccess::onSpiWrite);
        installRecordedHandler(bar1, xcvr + xcvrSpi, &xcvr_[k], &XcvrRawAccess::onSpiRead);
        installRecordedHandler(bar1, SimCanFdInfoBlockBase + 0x10 + 4 * k, this, &QorinCanFDSim::readDirectory);
        for (uint32_t word = 0; word < 4; ++word)
            installRecordedHandler(bar1, SimCanFdInfoBlockBase + 0x20 + 0x10 * k + 4 * word, this,
                                   &QorinCanFDSim::readDirectory);
    }
    installRecordedHandler(bar1, plainRegister, this, &QorinCanFDSim::readStored);
    for (uint32_t word = 0; word < 4; ++word)
        installRecordedHandler(bar1, SimCanFdInfoBlockBase + 4 * word, this, &QorinCanFDSim::readDirectory);
    // The board's time registers belong to this model on CAN-FD boards, whoever had them.
    barSim_->removeHandler(bar1, timeSecondsRegister);
    barSim_->removeHandler(bar1, timeNanosecondsRegister);
    installRecordedHandler(bar1, timeSecondsRegister, this, &QorinCanFDSim::readTimeSeconds);
    installRecordedHandler(bar1, timeNanosecondsRegister, this, &QorinCanFDSim::readTimeNanoseconds);
}

// The channel is ignored: both settings hold for all four channels. If a kind occurs more than
// once, the last item counts.
void QorinCanFDSim::applySettings(int, const std::vector<SimBehaviourItem>& items)
{
    for (const SimBehaviourItem& item : items) {
        if (item.kind == SimBehaviourItem::SpiTimeout)
            spiTimeoutLeft_ = item.value;
        else if (item.kind == SimBehaviourItem::SpiDisconnect)
            spiDisconnect_ = item.value != 0;
    }
}

uint32_t QorinCanFDSim::readStored(QorinBarSim& bars, uint32_t bar, uint32_t offset)
{
    uint32_t value = 0;
    bars.readRegister(bar, offset, value, true);
    return value;
}

// Returns the stored word with its busy bits cleared, unless a fault is being simulated. A
// disconnect shows the busy bits on every read and leaves the timeout count alone. With a timeout
// count of 2, two reads return the word as stored and the third returns it without busy bits. The
// count is shared by the status, reset and command registers of all channels, so any of these
// reads uses it up.
uint32_t QorinCanFDSim::readStatusLike(QorinBarSim& bars, uint32_t bar, uint32_t offset)
{
    const uint32_t value = readStored(bars, bar, offset);
    if (spiDisconnect_)
        return value;
    if (spiTimeoutLeft_ > 0) {
        --spiTimeoutLeft_;
        return value;
    }
    // The remainder gives the register within its block: 0x6348 is 0x48 past the base, and 0x48 %
    // 0x20 = 0x08 is the reset register. Only the returned value is masked; the stored word keeps
    // its bits.
    return value & ~busyBits((offset - xcvrBlockBase) % xcvrBlockStride);
}

uint32_t QorinCanFDSim::readDirectory(QorinBarSim&, uint32_t, uint32_t offset)
{
    // The table has one row per 32-bit word, so +0x24, the second descriptor word of channel 0, is
    // row 9. There is no range check; init() must install this handler only on offsets the table
    // covers.
    return SimCanFdInfoBlock[(offset - SimCanFdInfoBlockBase) / 4].value;
}

uint32_t QorinCanFDSim::readTimeSeconds(QorinBarSim&, uint32_t, uint32_t)
{
    // The board's acquisition clock; 0 before its first start.
    const uint64_t elapsed = board_ != nullptr ? board_->elapsedTime(nanosecondsPerSecond) : 0;
    // Reading the seconds fixes the nanoseconds that belong to them, so the seconds register has
    // to be read first. At 2500000000 ns elapsed, this read returns 2 and the following
    // nanoseconds read returns 500000000, however much time passes between them.
    latchedNanoseconds_ = static_cast<uint32_t>(elapsed % nanosecondsPerSecond);
    return static_cast<uint32_t>(elapsed / nanosecondsPerSecond);
}

uint32_t QorinCanFDSim::readTimeNanoseconds(QorinBarSim&, uint32_t, uint32_t)
{
    return latchedNanoseconds_;
}

void QorinCanFDSim::onStore(QorinBarSim&, uint32_t, uint32_t, uint32_t)
{
    // The bank has stored the value as written already.
}

// Bit 0 asks for a reset; other writes simply stay stored. A write to 0x9004 gives core 0x9000 and
// therefore channel 2, whose registers are then overwritten with the reset image.
void QorinCanFDSim::onCoreReset(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value)
{
    if ((value & 1) == 0)
        return;
    const uint32_t core = offset - coreResetMode;
    ipCoreReset_[(core - coreBlockBase) / coreBlockStride] = true;
    for (const SimRegisterValue& row : SimCanFdResetImage)
        bars.writeRegister(bar, core + row.offset, row.value, false);
}

// Restores the channel's interface block when bit 0 is written. The transceiver's own register
// file is not touched, so values written over SPI outlast this reset.
void QorinCanFDSim::onXcvrReset(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value)
{
    if ((value & 1) == 0)
        return;
    const uint32_t block = offset - xcvrReset;
    for (const SimRegisterValue& row : SimCanFdChannelBlockImage)
        bars.writeRegister(bar, block + row.offset, row.value, false);
    xcvrReset_[(block - xcvrBlockBase) / xcvrBlockStride] = true;
    // Comes after the image, which would otherwise replace the word just written. Bit 0 is still
    // set here, so this write must not reach the observer again or it would recurse without end;
    // the last argument sees to that.
    bars.writeRegister(bar, offset, value | 1, false);
}

// Bit 0 starts a command, whose effect is to set bit 17 in the status register of the same block.
// That bit is one of the status register's busy bits, so readStatusLike() shows it only during a
// simulated timeout or disconnect.
void QorinCanFDSim::onXcvrCommand(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value)
{
    if ((value & 1) == 0)
        return;
    const uint32_t status = offset - xcvrCommand + xcvrStatus;
    uint32_t stored = 0;
    bars.readRegister(bar, status, stored, true);
    bars.writeRegister(bar, status, stored | (1u << 17), false);
}

// Gives 0 while no board is bound, so a report can be made before init().
uint32_t QorinCanFDSim::readCoreRegister(uint32_t channel, uint32_t offset)
{
    uint32_t value = 0;
    if (barSim_ != nullptr)
        barSim_->readRegister(bar1, coreBlock(channel) + offset, value, false);
    return value;
}

pugi::xml_node QorinCanFDSim::exportState(pugi::xml_node node, uint32_t channelMask)
{
    for (uint32_t channel = 0; channel < 32; ++channel) {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        // Thrown when the loop reaches the channel, so lower ones are already in the node: mask
        // 0x11 appends channel 0 and then throws for channel 4.
        if (channel >= channelCount)
            throw std::out_of_range(fmt::format("CAN-FD channel {} does not exist", channel));
        pugi::xml_node element = appendCanSimElement(node, channel, "QORIN-CAN-FD-Sim");
        element.append_child("IPCoreHasBeenReset").text() = boolText(ipCoreReset_[channel]);
        element.append_child("TCANHasBeenReset").text() = boolText(xcvrReset_[channel]);
        appendBitTiming(element, "BitTiming", BTRReg(readCoreRegister(channel, coreBitTiming)));
        appendBitTiming(element, "DataSegmentBitTiming", BTRFDReg(readCoreRegister(channel, coreDataBitTiming)));
        // The words the board's initialisation leaves in the core (mode bit 1, bit 16 of +0x68).
        appendRegisterWord(element, "ModeSettings", readCoreRegister(channel, coreResetMode));
        appendRegisterWord(element, "CoreRegister0x68", readCoreRegister(channel, coreRegister68));
    }
    return node;
}

} // namespace sim
