#pragma once

// What the DS2431 and DS2433 EEPROMs share: Read Memory, the scratchpad written from a target
// address with its E/S register, Read Scratchpad, and Copy Scratchpad authorised by TA1, TA2
// and E/S. Each chip gives its sizes and its own rules for rows, PF and the copy.

#include "qorin_api/sim/one_wire/memory_area.h"
#include "qorin_api/sim/one_wire/ow_base_device.h"

#include <vector>

namespace qorin_api_sim::onewire {

struct EepromLayout {
    uint8_t familyCode;
    std::size_t memorySize;   // Read Memory and the copy reach this far
    std::size_t writableSize; // writeMemory reaches this far
    std::size_t rowSize;      // the scratchpad
    bool crcOnReadScratchpad;
};

class ScratchpadEeprom : public BaseDevice {
public:
    static constexpr uint8_t kPartialFlag = 0x20;
    static constexpr uint8_t kCopyDone = 0x80;

    std::size_t writeMemory(const uint8_t* source, std::size_t length, std::size_t offset);
    std::size_t readMemory(uint8_t* target, std::size_t length, std::size_t offset) const;
    uint8_t endingStatus() const { return es_; }

protected:
    ScratchpadEeprom(const EepromLayout& layout, uint64_t serialNumber);

    uint8_t offsetMask() const { return static_cast<uint8_t>(layout_.rowSize - 1); }
    uint8_t startOffset() const { return registers_.ta1 & offsetMask(); }
    uint8_t endingOffset() const { return es_ & offsetMask(); }
    void setEndingOffset(uint8_t offset)
    {
        es_ = static_cast<uint8_t>((es_ & ~offsetMask()) | (offset & offsetMask()));
    }
    uint16_t targetAddress() const { return registers_.targetAddress(); }
    // Copies count scratchpad bytes from the row offset of the target address on to memory
    // there, within the memory.
    void copyFromScratchpad(std::size_t count);

    // Write Scratchpad command taken.
    virtual void onWriteCommand() {}
    // TA1 and TA2 of Write Scratchpad written.
    virtual void onTargetWritten() = 0;
    // The byte at the last row offset was written.
    virtual void onRowComplete() {}
    // A reset arrived while Write Scratchpad data was expected.
    virtual void onResetDuringWrite() {}
    // The offset of the last scratchpad byte Read Scratchpad sends.
    virtual uint8_t lastOffsetRead() const = 0;
    // After an authorised Copy Scratchpad: true when the copy was done.
    virtual bool copy() = 0;

    std::vector<uint8_t> memory_;
    std::vector<uint8_t> scratchpad_;
    uint8_t es_ = 0;

private:
    enum class Step {
        Command,
        ReadMemoryTa1,
        ReadMemoryTa2,
        ReadMemoryData,
        WriteTa1,
        WriteTa2,
        WriteData,
        SendTa1,
        SendTa2,
        SendEs,
        SendScratchpad,
        CrcLow,
        CrcHigh,
        CheckTa1,
        CheckTa2,
        CheckEs,
        Copied,
        Idle,
    };

    _drv_return_code writeFunctionByte(uint8_t byte) final;
    _drv_return_code readFunctionByte(uint8_t* out) final;
    void resetFunctionLayer() final;

    _drv_return_code takeCommand(uint8_t byte);
    void storeData(uint8_t byte);
    void checkAuthorisation(bool matches, Step next);
    // A byte Read Scratchpad sends, added to the CRC where the chip sends one.
    void sendScratchpadByte(uint8_t* out, uint8_t value);

    EepromLayout layout_;
    FunctionRegisters registers_;
    bool authorised_ = false;
    Step step_ = Step::Command;
};

} // namespace qorin_api_sim::onewire
