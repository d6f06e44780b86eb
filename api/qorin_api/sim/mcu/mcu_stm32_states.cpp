#include "qorin_api/sim/mcu/mcu_stm32_states.h"

#include <stdexcept>

namespace mcu_sim {

namespace {

constexpr uint8_t kSynchronise = 0x7F;
constexpr uint8_t kReadMemoryCommand = 0x11;
constexpr uint8_t kWriteMemoryCommand = 0x31;
constexpr uint8_t kEraseCommand = 0x44;
constexpr std::size_t kAddressBytes = 5;

uint8_t xorOf(std::vector<uint8_t>::const_iterator first, std::vector<uint8_t>::const_iterator last)
{
    uint8_t value = 0;
    for (; first != last; ++first)
        value ^= *first;
    return value;
}

// Once five bytes are in: the address, most significant byte first, or "Invalid address
// checksum".
bool takeAddress(std::vector<uint8_t>& bytes, uint32_t& address)
{
    if (bytes.size() < kAddressBytes)
        return false;
    if (xorOf(bytes.begin(), bytes.begin() + 4) != bytes[4])
        throw std::runtime_error("Invalid address checksum");
    address = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
              static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    bytes.clear();
    return true;
}

} // namespace

void MCUSTM32::Booted::onByte(uint8_t byte)
{
    if (byte != kSynchronise)
        return;
    model_.queue(kAck);
    model_.backToIdle();
}

void MCUSTM32::Idle::onByte(uint8_t byte)
{
    bytes_.push_back(byte);
    if (bytes_.size() < 2)
        return;
    const uint8_t command = bytes_[0];
    const bool complemented = bytes_[1] == static_cast<uint8_t>(~command);
    bytes_.clear();
    if (complemented && command == kReadMemoryCommand) {
        model_.queue(kAck);
        model_.makeCurrent(model_.readMemoryState());
    } else if (complemented && command == kWriteMemoryCommand) {
        model_.queue(kAck);
        model_.makeCurrent(model_.writeMemoryState());
    } else if (complemented && command == kEraseCommand) {
        model_.queue(kAck);
        model_.makeCurrent(model_.eraseMemoryState());
    } else {
        model_.queue(kNack);
    }
}

void AddressedState::reset()
{
    State::reset();
    addressTaken_ = false;
}

void AddressedState::onByte(uint8_t byte)
{
    bytes_.push_back(byte);
    if (addressTaken_) {
        onPhaseByte();
        return;
    }
    addressTaken_ = takeAddress(bytes_, address_);
    if (addressTaken_)
        model_.queue(MCUSTM32::kAck);
}

void MCUSTM32::ReadMemory::onPhaseByte()
{
    if (bytes_.size() < 2)
        return;
    if ((bytes_[0] ^ bytes_[1]) != 0xFF)
        throw std::runtime_error("Invalid data length checksum");
    const std::vector<uint8_t> data = model_.readMemory(address_, bytes_[0]);
    model_.queue(kAck);
    for (uint8_t value : data)
        model_.queue(value);
    model_.backToIdle();
}

void MCUSTM32::WriteMemory::onPhaseByte()
{
    // N, N + 1 data bytes, and the XOR of N and the data.
    if (bytes_.size() < std::size_t{bytes_[0]} + 3)
        return;
    if (xorOf(bytes_.begin(), bytes_.end() - 1) != bytes_.back())
        throw std::runtime_error("Invalid data length checksum");
    model_.writeMemory(address_, {bytes_.begin() + 1, bytes_.end() - 1});
    model_.queue(kAck);
    model_.backToIdle();
}

void MCUSTM32::EraseMemory::onByte(uint8_t byte)
{
    bytes_.push_back(byte);
    if (bytes_.size() < 3)
        return;
    const bool massErase = bytes_[0] == 0xFF && bytes_[1] == 0xFF && bytes_[2] == 0x00;
    if (massErase) {
        model_.eraseFlash();
        model_.queue(kAck);
    } else {
        model_.queue(kNack);
    }
    model_.backToIdle();
}

} // namespace mcu_sim
