#include "qorin_api/sim/one_wire/ds2406.h"

namespace qorin_api_sim::ds2406 {

namespace {

constexpr uint8_t kInterleaveMode = 0x40;
constexpr int kReadBackStatusByte = 7;

} // namespace

Device::Device(uint64_t serialNumber) : MemoryChip(kFamilyCode, serialNumber) {}

void Device::resetFunctionLayer()
{
    step_ = Step::Command;
    registers_.clear();
}

_drv_return_code Device::rejectByte()
{
    step_ = Step::Command;
    return ApiFailed;
}

_drv_return_code Device::takeCommand(uint8_t byte)
{
    switch (byte) {
    case 0xF0:
    case 0xAA:
        readingStatus_ = byte == 0xAA;
        step_ = Step::ReadTa1;
        break;
    case 0x55:
        step_ = Step::WriteTa1;
        break;
    case 0xF5:
        step_ = Step::Control1;
        break;
    default:
        return ApiFailed;
    }
    registers_.addToCrc(byte);
    return ApiSuccess;
}

_drv_return_code Device::writeFunctionByte(uint8_t byte)
{
    switch (step_) {
    case Step::Command:
        return takeCommand(byte);
    case Step::ReadTa1:
    case Step::WriteTa1:
        registers_.ta1 = byte;
        registers_.addToCrc(byte);
        step_ = step_ == Step::ReadTa1 ? Step::ReadTa2 : Step::WriteTa2;
        return ApiSuccess;
    case Step::ReadTa2:
        registers_.ta2 = byte;
        registers_.addToCrc(byte);
        registers_.indexTargetWithin(readingStatus_ ? kStatusSize : kMemorySize);
        step_ = Step::ReadData;
        return ApiSuccess;
    case Step::WriteTa2:
        registers_.ta2 = byte;
        registers_.addToCrc(byte);
        registers_.indexTargetWithin(kStatusSize);
        step_ = Step::WriteData;
        return ApiSuccess;
    case Step::WriteData:
        heldStatusByte_ = byte;
        registers_.addToCrc(byte);
        afterCrc_ = Step::Program;
        step_ = Step::CrcLow;
        return ApiSuccess;
    case Step::Program:
        program(); // the value stands for the programming pulse
        step_ = Step::ReadBack;
        return ApiSuccess;
    case Step::Control1:
        control1_ = byte;
        step_ = Step::Control2;
        return ApiSuccess;
    case Step::Control2:
        control2_ = byte;
        step_ = Step::ChannelInfo;
        return ApiSuccess;
    default:
        return rejectByte();
    }
}

void Device::program()
{
    // Only an address within the status memory takes the byte; the read-back stays byte 7.
    if (registers_.index >= 0)
        status_[registers_.index] = heldStatusByte_;
    channelInfo_ = static_cast<uint8_t>((channelInfo_ & ~0x03) | ((heldStatusByte_ >> 5) & 0x03));
}

void Device::sendData(uint8_t* out)
{
    const int size = readingStatus_ ? kStatusSize : kMemorySize;
    if (registers_.index < 0 || registers_.index >= size) {
        onewire::deliver(out, registers_.invertedCrcLow());
        afterCrc_ = Step::Idle;
        step_ = Step::CrcHigh;
        return;
    }
    const uint8_t value = readingStatus_ ? status_[registers_.index] : memory_[registers_.index];
    registers_.addToCrc(value);
    ++registers_.index;
    onewire::deliver(out, value);
}

_drv_return_code Device::readFunctionByte(uint8_t* out)
{
    switch (step_) {
    case Step::ReadData:
        sendData(out);
        return ApiSuccess;
    case Step::CrcLow:
        onewire::deliver(out, registers_.invertedCrcLow());
        step_ = Step::CrcHigh;
        return ApiSuccess;
    case Step::CrcHigh:
        onewire::deliver(out, registers_.invertedCrcHigh());
        step_ = afterCrc_;
        return ApiSuccess;
    case Step::ReadBack:
        onewire::deliver(out, status_[kReadBackStatusByte]);
        step_ = Step::Command;
        return ApiSuccess;
    case Step::ChannelInfo:
        onewire::deliver(out, channelInfo_);
        step_ = Step::AfterChannelInfo;
        return ApiSuccess;
    case Step::AfterChannelInfo:
        if ((control1_ & kInterleaveMode) != 0)
            return rejectByte();
        return ApiSuccess;
    case Step::Idle:
        onewire::deliver(out, 0xFF);
        return ApiSuccess;
    default:
        return ApiSuccess;
    }
}

} // namespace qorin_api_sim::ds2406
