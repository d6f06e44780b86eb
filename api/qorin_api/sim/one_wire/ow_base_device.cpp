#include "qorin_api/sim/one_wire/ow_base_device.h"

namespace qorin_api_sim::onewire {

namespace {

constexpr int kRomBits = 64;

std::array<uint8_t, 256> makeCrc8Table()
{
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        uint8_t crc = static_cast<uint8_t>(value);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
        table[value] = crc;
    }
    return table;
}

void andInto(uint8_t* out, uint8_t value)
{
    if (out != nullptr)
        *out &= value;
}

} // namespace

uint8_t crc8(const uint8_t* data, std::size_t length)
{
    static const std::array<uint8_t, 256> table = makeCrc8Table();
    uint8_t crc = 0;
    for (std::size_t i = 0; i < length; ++i)
        crc = table[crc ^ data[i]];
    return crc;
}

RomId makeRomId(uint8_t familyCode, uint64_t serialNumber)
{
    RomId id{};
    id[0] = familyCode;
    for (int i = 0; i < 6; ++i)
        id[1 + i] = static_cast<uint8_t>(serialNumber >> (8 * i));
    id[7] = crc8(id.data(), 7);
    return id;
}

BaseDevice::BaseDevice(uint8_t familyCode, uint64_t serialNumber) : romId_(makeRomId(familyCode, serialNumber)) {}

bool BaseDevice::reset()
{
    resetFunctionLayer();
    romState_ = RomState::WaitingForRomCommand;
    position_ = -1;
    return true;
}

_drv_return_code BaseDevice::reject()
{
    romState_ = RomState::WaitingForRomCommand;
    return ApiFailed;
}

_drv_return_code BaseDevice::fromFunctionLayer(_drv_return_code answer)
{
    if (answer != ApiSuccess)
        romState_ = RomState::WaitingForRomCommand;
    return answer;
}

_drv_return_code BaseDevice::takeRomCommand(uint8_t byte)
{
    switch (byte) {
    case 0x33:
        romState_ = RomState::ReadRom;
        break;
    case 0x55:
        romState_ = RomState::MatchRom;
        break;
    case 0xF0:
        romState_ = RomState::SearchIdBit;
        break;
    case 0xCC:
        romState_ = RomState::Selected;
        break;
    default:
        return ApiFailed; // overdrive, resume and alarm search among them
    }
    position_ = 0;
    return ApiSuccess;
}

_drv_return_code BaseDevice::writeByte(uint8_t byte)
{
    switch (romState_) {
    case RomState::WaitingForRomCommand:
        return takeRomCommand(byte);
    case RomState::NotSelected:
        return ApiSuccess;
    case RomState::MatchRom:
        if (byte != romId_[position_]) {
            romState_ = RomState::NotSelected;
        } else if (++position_ == static_cast<int>(romId_.size())) {
            romState_ = RomState::Selected;
        }
        return ApiSuccess;
    case RomState::Selected:
        return fromFunctionLayer(writeFunctionByte(byte));
    default:
        return reject();
    }
}

_drv_return_code BaseDevice::readByte(uint8_t* out)
{
    switch (romState_) {
    case RomState::NotSelected:
        return ApiSuccess;
    case RomState::ReadRom:
        andInto(out, romId_[position_]);
        if (++position_ == static_cast<int>(romId_.size()))
            romState_ = RomState::Selected;
        return ApiSuccess;
    case RomState::Selected:
        return fromFunctionLayer(readFunctionByte(out));
    default:
        return reject();
    }
}

_drv_return_code BaseDevice::readBit(uint8_t* out)
{
    switch (romState_) {
    case RomState::NotSelected:
        return ApiSuccess;
    case RomState::SearchIdBit:
        andInto(out, romBit(position_) ? 1 : 0);
        romState_ = RomState::SearchComplement;
        return ApiSuccess;
    case RomState::SearchComplement:
        andInto(out, romBit(position_) ? 0 : 1);
        romState_ = RomState::SearchDirection;
        return ApiSuccess;
    default:
        return ApiFailed;
    }
}

_drv_return_code BaseDevice::writeBit(uint8_t bit)
{
    switch (romState_) {
    case RomState::NotSelected:
        return ApiSuccess;
    case RomState::SearchDirection:
        if (bit != (romBit(position_) ? 1 : 0)) {
            romState_ = RomState::NotSelected;
        } else if (++position_ == kRomBits) {
            romState_ = RomState::Selected;
        } else {
            romState_ = RomState::SearchIdBit;
        }
        return ApiSuccess;
    default:
        return ApiFailed;
    }
}

} // namespace qorin_api_sim::onewire
