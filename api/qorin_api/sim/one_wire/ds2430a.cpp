#include "qorin_api/sim/one_wire/ds2430a.h"

namespace qorin_api_sim::ds2430a {

namespace {

constexpr uint8_t kValidationKey = 0xA5;
constexpr uint8_t kLockBits = 0x03;

} // namespace

Device::Device(uint64_t serialNumber) : MemoryChip(kFamilyCode, serialNumber) {}

void Device::lockAppRegister()
{
    status_ &= static_cast<uint8_t>(~kLockBits);
}

void Device::unlockAppRegister()
{
    status_ = 0xFF;
}

bool Device::isAppRegisterLocked() const
{
    return (status_ & kLockBits) == 0;
}

void Device::resetFunctionLayer()
{
    step_ = Step::Command;
    index_ = 0;
}

_drv_return_code Device::takeCommand(uint8_t byte)
{
    switch (byte) {
    case 0x0F:
        step_ = Step::WriteScratchpadAddress;
        return ApiSuccess;
    case 0xF0:
        scratchpad_ = memory_;
        [[fallthrough]];
    case 0xAA:
        step_ = Step::ReadScratchpadAddress;
        return ApiSuccess;
    case 0x55:
        step_ = Step::CopyKey;
        return ApiSuccess;
    case 0x99:
        step_ = Step::WriteAppAddress;
        return ApiSuccess;
    case 0xC3:
        if (isAppRegisterLocked())
            appScratchpad_ = appRegister_;
        step_ = Step::ReadAppAddress;
        return ApiSuccess;
    case 0x5A:
        step_ = isAppRegisterLocked() ? Step::Done : Step::CopyAndLockKey;
        return ApiSuccess;
    case 0x66:
        step_ = Step::StatusValidation;
        return ApiSuccess;
    default:
        return ApiFailed;
    }
}

_drv_return_code Device::writeFunctionByte(uint8_t byte)
{
    switch (step_) {
    case Step::Command:
        return takeCommand(byte);
    case Step::WriteScratchpadAddress:
    case Step::ReadScratchpadAddress:
        index_ = byte & (kMemorySize - 1);
        step_ = step_ == Step::WriteScratchpadAddress ? Step::WriteScratchpadData : Step::ReadScratchpadData;
        return ApiSuccess;
    case Step::WriteScratchpadData:
        scratchpad_[index_] = byte;
        nextScratchpadIndex();
        return ApiSuccess;
    case Step::CopyKey:
        if (byte == kValidationKey)
            memory_ = scratchpad_;
        step_ = Step::Done;
        return ApiSuccess;
    case Step::WriteAppAddress:
    case Step::ReadAppAddress:
        index_ = byte & (kAppRegisterSize - 1);
        step_ = step_ == Step::WriteAppAddress ? Step::WriteAppData : Step::ReadAppData;
        return ApiSuccess;
    case Step::WriteAppData:
        appScratchpad_[index_] = byte;
        nextAppIndex();
        return ApiSuccess;
    case Step::CopyAndLockKey:
        if (byte == kValidationKey) {
            lockAppRegister();
            appRegister_ = appScratchpad_;
        }
        step_ = Step::Done;
        return ApiSuccess;
    case Step::StatusValidation:
        step_ = byte == 0x00 ? Step::StatusRead : Step::Idle;
        return ApiSuccess;
    default:
        step_ = Step::Command;
        return ApiFailed;
    }
}

_drv_return_code Device::readFunctionByte(uint8_t* out)
{
    switch (step_) {
    case Step::ReadScratchpadData:
        onewire::deliver(out, scratchpad_[index_]);
        nextScratchpadIndex();
        return ApiSuccess;
    case Step::ReadAppData:
        onewire::deliver(out, appScratchpad_[index_]);
        nextAppIndex();
        return ApiSuccess;
    case Step::StatusRead:
        onewire::deliver(out, status_);
        step_ = Step::Idle;
        return ApiSuccess;
    case Step::Idle:
        onewire::deliver(out, 0xFF);
        return ApiSuccess;
    default:
        return ApiSuccess;
    }
}

} // namespace qorin_api_sim::ds2430a
