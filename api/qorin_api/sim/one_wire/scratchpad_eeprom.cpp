#include "qorin_api/sim/one_wire/scratchpad_eeprom.h"

namespace qorin_api_sim::onewire {

ScratchpadEeprom::ScratchpadEeprom(const EepromLayout& layout, uint64_t serialNumber)
    : BaseDevice(layout.familyCode, serialNumber), memory_(layout.memorySize), scratchpad_(layout.rowSize),
      layout_(layout)
{
}

std::size_t ScratchpadEeprom::writeMemory(const uint8_t* source, std::size_t length, std::size_t offset)
{
    return copyToArea(memory_.data(), layout_.writableSize, source, length, offset);
}

std::size_t ScratchpadEeprom::readMemory(uint8_t* target, std::size_t length, std::size_t offset) const
{
    return copyFromArea(memory_.data(), memory_.size(), target, length, offset);
}

void ScratchpadEeprom::copyFromScratchpad(std::size_t count)
{
    const std::size_t rowOffset = targetAddress() & offsetMask();
    for (std::size_t i = 0; i < count && rowOffset + i < scratchpad_.size(); ++i) {
        const std::size_t address = targetAddress() + i;
        if (address >= memory_.size())
            return;
        memory_[address] = scratchpad_[rowOffset + i];
    }
}

void ScratchpadEeprom::resetFunctionLayer()
{
    if (step_ == Step::WriteData)
        onResetDuringWrite();
    step_ = Step::Command;
    registers_.clear();
    authorised_ = false;
}

_drv_return_code ScratchpadEeprom::takeCommand(uint8_t byte)
{
    switch (byte) {
    case 0x0F:
        onWriteCommand();
        step_ = Step::WriteTa1;
        break;
    case 0xAA:
        step_ = Step::SendTa1;
        break;
    case 0xF0:
        step_ = Step::ReadMemoryTa1;
        break;
    case 0x55:
        authorised_ = true;
        step_ = Step::CheckTa1;
        break;
    default:
        return ApiFailed;
    }
    registers_.addToCrc(byte);
    return ApiSuccess;
}

void ScratchpadEeprom::storeData(uint8_t byte)
{
    registers_.addToCrc(byte);
    scratchpad_[endingOffset()] = byte;
    if (endingOffset() == offsetMask()) {
        onRowComplete();
        step_ = Step::CrcLow;
        return;
    }
    setEndingOffset(static_cast<uint8_t>(endingOffset() + 1));
}

void ScratchpadEeprom::checkAuthorisation(bool matches, Step next)
{
    authorised_ = authorised_ && matches;
    step_ = next;
}

_drv_return_code ScratchpadEeprom::writeFunctionByte(uint8_t byte)
{
    switch (step_) {
    case Step::Command:
        return takeCommand(byte);
    case Step::ReadMemoryTa1:
        registers_.ta1 = byte;
        step_ = Step::ReadMemoryTa2;
        return ApiSuccess;
    case Step::ReadMemoryTa2:
        registers_.ta2 = byte;
        registers_.indexTargetWithin(static_cast<int>(memory_.size()));
        step_ = Step::ReadMemoryData;
        return ApiSuccess;
    case Step::WriteTa1:
        registers_.ta1 = byte;
        registers_.addToCrc(byte);
        step_ = Step::WriteTa2;
        return ApiSuccess;
    case Step::WriteTa2:
        registers_.ta2 = byte;
        registers_.addToCrc(byte);
        onTargetWritten();
        step_ = Step::WriteData;
        return ApiSuccess;
    case Step::WriteData:
        storeData(byte);
        return ApiSuccess;
    case Step::CheckTa1:
        checkAuthorisation(byte == registers_.ta1, Step::CheckTa2);
        return ApiSuccess;
    case Step::CheckTa2:
        checkAuthorisation(byte == registers_.ta2, Step::CheckEs);
        return ApiSuccess;
    case Step::CheckEs:
        checkAuthorisation(byte == es_, Step::Idle);
        if (authorised_ && copy()) {
            es_ |= kCopyDone;
            step_ = Step::Copied;
        }
        return ApiSuccess;
    default:
        step_ = Step::Command;
        return ApiFailed;
    }
}

void ScratchpadEeprom::sendScratchpadByte(uint8_t* out, uint8_t value)
{
    if (layout_.crcOnReadScratchpad)
        registers_.addToCrc(value);
    deliver(out, value);
}

_drv_return_code ScratchpadEeprom::readFunctionByte(uint8_t* out)
{
    switch (step_) {
    case Step::ReadMemoryData:
        if (registers_.index < 0 || registers_.index >= static_cast<int>(memory_.size())) {
            deliver(out, 0xFF);
            step_ = Step::Idle;
        } else {
            deliver(out, memory_[registers_.index++]);
        }
        return ApiSuccess;
    case Step::SendTa1:
        sendScratchpadByte(out, registers_.ta1);
        step_ = Step::SendTa2;
        return ApiSuccess;
    case Step::SendTa2:
        sendScratchpadByte(out, registers_.ta2);
        step_ = Step::SendEs;
        return ApiSuccess;
    case Step::SendEs:
        sendScratchpadByte(out, es_);
        registers_.index = startOffset();
        step_ = Step::SendScratchpad;
        return ApiSuccess;
    case Step::SendScratchpad: {
        const int offset = registers_.index++;
        sendScratchpadByte(out, scratchpad_[offset]);
        if (offset >= lastOffsetRead())
            step_ = layout_.crcOnReadScratchpad ? Step::CrcLow : Step::Idle;
        return ApiSuccess;
    }
    case Step::CrcLow:
        deliver(out, registers_.invertedCrcLow());
        step_ = Step::CrcHigh;
        return ApiSuccess;
    case Step::CrcHigh:
        deliver(out, registers_.invertedCrcHigh());
        step_ = Step::Idle;
        return ApiSuccess;
    case Step::Copied:
        deliver(out, 0xAA);
        return ApiSuccess;
    case Step::Idle:
        deliver(out, 0xFF);
        return ApiSuccess;
    default:
        return ApiSuccess;
    }
}

} // namespace qorin_api_sim::onewire
