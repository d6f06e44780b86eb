#pragma once

// The DS2406 dual addressable switch with 128 bytes of memory: Read Memory, Read and Write
// Status, and Channel Access to its channel info byte. No PIO level is sampled or driven.

#include "qorin_api/sim/one_wire/memory_chip.h"

namespace qorin_api_sim::ds2406 {

class Device final : public onewire::MemoryChip<128> {
public:
    static constexpr uint8_t kFamilyCode = 0x12;
    static constexpr std::size_t kStatusSize = 8;

    explicit Device(uint64_t serialNumber);

    std::size_t writeStatus(const uint8_t* source, std::size_t length, std::size_t offset)
    {
        return status_.write(source, length, offset);
    }
    std::size_t readStatus(uint8_t* target, std::size_t length, std::size_t offset) const
    {
        return status_.read(target, length, offset);
    }
    uint8_t channelControl1() const { return control1_; }
    uint8_t channelControl2() const { return control2_; }
    uint8_t channelInfo() const { return channelInfo_; }
    void setChannelInfo(uint8_t value) { channelInfo_ = value; }

private:
    enum class Step {
        Command,
        ReadTa1,
        ReadTa2,
        ReadData,
        WriteTa1,
        WriteTa2,
        WriteData,
        CrcLow,
        CrcHigh,
        Program,
        ReadBack,
        Control1,
        Control2,
        ChannelInfo,
        AfterChannelInfo,
        Idle,
    };

    _drv_return_code writeFunctionByte(uint8_t byte) override;
    _drv_return_code readFunctionByte(uint8_t* out) override;
    void resetFunctionLayer() override;

    _drv_return_code takeCommand(uint8_t byte);
    _drv_return_code rejectByte();
    // Memory or status bytes through the end of the area, then the inverted CRC.
    void sendData(uint8_t* out);
    void program();

    onewire::ByteArea<kStatusSize> status_;
    uint8_t control1_ = 0;
    uint8_t control2_ = 0;
    uint8_t channelInfo_ = 0;
    uint8_t heldStatusByte_ = 0;
    Step step_ = Step::Command;
    Step afterCrc_ = Step::Idle;
    // Read Memory or Read Status.
    bool readingStatus_ = false;
    onewire::FunctionRegisters registers_;
};

} // namespace qorin_api_sim::ds2406
