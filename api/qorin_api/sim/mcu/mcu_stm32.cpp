#include "qorin_api/sim/mcu/mcu_stm32.h"

#include "qorin_api/sim/mcu/mcu_stm32_states.h"
#include "xml_wrapper/xpugi.h"

#include <stdexcept>

namespace mcu_sim {

namespace {

constexpr int32_t kNormalMode = 0;
constexpr int32_t kBootLoaderMode = 1;

} // namespace

MCUSTM32::MCUSTM32(bool controllerVariant)
    : booted_(std::make_unique<Booted>(*this)), idle_(std::make_unique<Idle>(*this)),
      writeMemory_(std::make_unique<WriteMemory>(*this)), eraseMemory_(std::make_unique<EraseMemory>(*this)),
      readMemory_(std::make_unique<ReadMemory>(*this)), current_(idle_.get()), mmu_(controllerVariant)
{
    reset();
}

MCUSTM32::~MCUSTM32() = default;

void MCUSTM32::setBootMode(int32_t mode)
{
    requestedMode_ = mode;
}

void MCUSTM32::reset()
{
    mode_ = requestedMode_;
    if (mode_ == kNormalMode) {
        mmu_.setWriteProtect(true);
        backToIdle();
    } else if (mode_ == kBootLoaderMode) {
        mmu_.setWriteProtect(false);
        current_->reset();
        makeCurrent(*booted_);
    }
}

void MCUSTM32::backToIdle()
{
    current_->reset();
    makeCurrent(*idle_);
}

void MCUSTM32::makeCurrent(State& state)
{
    current_ = &state;
    current_->reset();
}

MCUSTM32::State& MCUSTM32::readMemoryState()
{
    return *readMemory_;
}

MCUSTM32::State& MCUSTM32::writeMemoryState()
{
    return *writeMemory_;
}

MCUSTM32::State& MCUSTM32::eraseMemoryState()
{
    return *eraseMemory_;
}

void MCUSTM32::writeByte(uint8_t byte)
{
    try {
        current_->onByte(byte);
    } catch (const std::runtime_error&) {
        // Checksum errors and failed reads: NACK, and the next bytes are a new command.
        queue(kNack);
        backToIdle();
    }
}

bool MCUSTM32::isRxEmpty() const
{
    return replies_.empty();
}

uint8_t MCUSTM32::readByte()
{
    return replies_.pop().value_or(0);
}

std::vector<uint8_t> MCUSTM32::readMemory(uint32_t address, std::size_t count) const
{
    return mmu_.read(address, count);
}

void MCUSTM32::writeMemory(uint32_t address, const std::vector<uint8_t>& bytes)
{
    try {
        mmu_.write(address, bytes);
    } catch (const std::runtime_error&) {
        // The boot loader acknowledges a write to protected or unmapped memory all the same.
    }
}

void MCUSTM32::eraseFlash()
{
    mmu_.eraseFlash();
}

std::string MCUSTM32::operationModeName() const
{
    return mode_ == kBootLoaderMode ? "BootLoaderMode" : "NormalMode";
}

pugi::xml_node MCUSTM32::toXml(pugi::xml_node parent) const
{
    if (!parent)
        return {};
    pugi::xml_node device = parent.append_child("Device");
    xpugi::appendAttribute(device, "PartNumber", "STM32F207");
    pugi::xml_node stateInfo = device.append_child("StateInfo");
    xpugi::setNodeText(stateInfo.append_child("OperationMode"), operationModeName());
    mmu_.toXml(stateInfo);
    return device;
}

} // namespace mcu_sim
