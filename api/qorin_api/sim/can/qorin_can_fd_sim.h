/*
 * Defines the CAN-FD simulator together with the bit-timing decoders its reports use. The
 * simulator hooks registers in init(), keeps a record of those hooks for its destructor, and holds
 * the little state that is not in the registers: reset flags, transceiver contents, simulated SPI
 * faults and the latched time. Channels are configured through register writes, so most of the
 * generic CAN interface is answered with fixed results.
 */
#pragma once

#include "qorin_api/sim/can/if_qorin_can_sim.h"

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace sim {

class QorinBarSim;

// A 32-bit bit-timing register word of the CAN-FD controller core.
class BTRBaseReg {
public:
    explicit BTRBaseReg(uint32_t word) : word_(word) {}
    virtual uint8_t phaseSeg2() const = 0;
    virtual uint8_t phaseSeg1() const = 0;
    virtual uint8_t propSeg() const = 0;
    // The prescaler field lies in bits 19 to 26 in both layouts, which is why it is not virtual.
    uint8_t brp() const { return field(19, 0xFF); }
    uint32_t word() const { return word_; }

protected:
    // Protected and not virtual: a decoder cannot be deleted through the base, so the classes need
    // no virtual destructor.
    ~BTRBaseReg() = default;
    // Shifts first and masks afterwards, so the mask is given for a field at bit 0. It must not
    // exceed 0xFF, or the cast would cut off the upper bits.
    uint8_t field(uint32_t shift, uint32_t mask) const { return static_cast<uint8_t>((word_ >> shift) & mask); }

private:
    uint32_t word_;
};

// Nominal bit timing.
class BTRReg final : public BTRBaseReg {
public:
    using BTRBaseReg::BTRBaseReg;
    // The word 541061 (0x84185) decodes to a prescaler field of 1, phase segment 2 of 2, phase
    // segment 1 of 3 and a propagation segment of 5. These are the raw field values, with nothing
    // added.
    uint8_t phaseSeg2() const override { return field(13, 0x3F); }
    uint8_t phaseSeg1() const override { return field(7, 0x3F); }
    uint8_t propSeg() const override { return field(0, 0x7F); }
};

// Data-phase bit timing.
class BTRFDReg final : public BTRBaseReg {
public:
    using BTRBaseReg::BTRBaseReg;
    // The fields start at the same bits as in the nominal word but are one bit narrower, so bits
    // 6, 12 and 18 are ignored. A phase segment 1 field of 0x23 reads as 0x23 there and as 0x03
    // here.
    uint8_t phaseSeg2() const override { return field(13, 0x1F); }
    uint8_t phaseSeg1() const override { return field(7, 0x1F); }
    uint8_t propSeg() const override { return field(0, 0x3F); }
};

// The four CAN-FD channels of a TAT_CAN_FD board at register level in BAR 1: per channel a
// controller core and the SPI interface to its transceiver, the IP-core directory and the two
// board time registers. The board's CAN-FD backend drives it as it drives the hardware.
// Every hook it installs goes again when it is destroyed.
class QorinCanFDSim : public IfQorinCANSim {
public:
    // One channel's transceiver: a register file that only SPI writes change.
    class XcvrRawAccess {
    public:
        XcvrRawAccess();
        void setBarSim(QorinBarSim* bars) { barSim_ = bars; }
        void onSpiWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
        uint32_t onSpiRead(QorinBarSim& bars, uint32_t bar, uint32_t offset);
        const std::vector<uint8_t>& registers() const { return registers_; }

    private:
        QorinBarSim* barSim_ = nullptr;
        std::vector<uint8_t> registers_;
    };

    QorinCanFDSim() = default;
    // Not copyable, because the installed hooks hold the addresses of this object and of its
    // transceivers.
    QorinCanFDSim(const QorinCanFDSim&) = delete;
    QorinCanFDSim& operator=(const QorinCanFDSim&) = delete;
    ~QorinCanFDSim() override;

    void applySettings(int channel, const std::vector<SimBehaviourItem>& items) override;
    void init(QorinBoardSim* board) override;
    // Refuses every configuration: bit timing reaches this model as words written to the core
    // registers.
    bool setChannelConfig(int, const QorinCanChannelSettings&) override { return false; }
    bool reservedA(int, void*) override { return false; }
    bool reservedB(int, uint64_t) override { return false; }
    bool reservedC(int, void*) override { return false; }
    // Succeeds for any channel number and changes nothing, as does stopping.
    bool startChannel(int) override { return true; }
    bool stopChannel(int) override { return true; }
    // std::out_of_range for a mask bit above 3.
    pugi::xml_node exportState(pugi::xml_node node, uint32_t channelMask) override;

    // Throws std::out_of_range for a channel above 3.
    const XcvrRawAccess& transceiver(uint32_t channel) const { return xcvr_.at(channel); }

private:
    using ReadHandler = uint32_t (QorinCanFDSim::*)(QorinBarSim&, uint32_t, uint32_t);
    using WriteObserver = void (QorinCanFDSim::*)(QorinBarSim&, uint32_t, uint32_t, uint32_t);
    // Identifies one observer for its removal; the owner serves as a key and is not dereferenced
    // through this pointer.
    struct RecordedObserver {
        uint32_t bar;
        uint32_t offset;
        const void* owner;
    };

    template <class Owner>
    void addRegisterObserver(uint32_t bar, uint32_t offset, Owner* owner,
                             void (Owner::*member)(QorinBarSim&, uint32_t, uint32_t, uint32_t));
    template <class Owner>
    void installRecordedHandler(uint32_t bar, uint32_t offset, Owner* owner,
                                uint32_t (Owner::*member)(QorinBarSim&, uint32_t, uint32_t));

    uint32_t readStored(QorinBarSim& bars, uint32_t bar, uint32_t offset);
    uint32_t readStatusLike(QorinBarSim& bars, uint32_t bar, uint32_t offset);
    uint32_t readDirectory(QorinBarSim& bars, uint32_t bar, uint32_t offset);
    uint32_t readTimeSeconds(QorinBarSim& bars, uint32_t bar, uint32_t offset);
    uint32_t readTimeNanoseconds(QorinBarSim& bars, uint32_t bar, uint32_t offset);
    void onStore(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onCoreReset(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onXcvrReset(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onXcvrCommand(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    uint32_t readCoreRegister(uint32_t channel, uint32_t offset);

    QorinBoardSim* board_ = nullptr;
    QorinBarSim* barSim_ = nullptr;
    std::array<XcvrRawAccess, 4> xcvr_;
    // Both sets of flags start false and turn true at a channel's first reset; no later step
    // clears them.
    std::array<bool, 4> ipCoreReset_ {};
    std::array<bool, 4> xcvrReset_ {};
    std::vector<RecordedObserver> observers_;
    std::set<std::pair<uint32_t, uint32_t>> handlers_;
    // Number of status-like reads that still show busy bits; 0 or less means none.
    int32_t spiTimeoutLeft_ = 0;
    bool spiDisconnect_ = false;
    // Written only when the seconds register is read, and 0 until then.
    uint32_t latchedNanoseconds_ = 0;
};

} // namespace sim
