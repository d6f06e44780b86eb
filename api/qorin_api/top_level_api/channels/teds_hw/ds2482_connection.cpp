#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/i2c/one_wire_bridge.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_connection.h"

namespace teds {

namespace {

constexpr int kBridgeAddress = 0x30;
constexpr int kBridgeReadAddress = 0x31;
constexpr int kReadByte = 0x96;
constexpr int kWriteByte = 0xA5;
constexpr int kSingleBit = 0x87;
constexpr int kTriplet = 0x78;
constexpr int kWriteConfiguration = 0xD2;
constexpr int kStatusRegister = 0xF0;
constexpr int kReadDataRegister = 0xE1;
constexpr uint8_t kBusy = 0x01;
constexpr uint8_t kPresence = 0x02;
constexpr uint8_t kShort = 0x04;
constexpr uint8_t kSingleBitResult = 0x20;
constexpr int kTripletStatusReads = 11;
constexpr int kPresenceReads = 10;

class DS2482Connection final : public IfTEDSHWConnection {
public:
    DS2482Connection(int32_t board, uint32_t i2cChannel) : board_(board), channel_(i2cChannel) {}

    int32_t resetLine() override
    {
        if (OW_ResetLine(board_, kBridgeAddress, channel_) != 0 || OW_CheckLine_Fast(board_, kBridgeAddress, channel_) != 0)
            return ERROR_TEDS_NOT_FOUND;
        return 0;
    }

    int32_t readByte(uint8_t& out) override
    {
        if (const int32_t result = OW_SetRegister(board_, kBridgeAddress, channel_, kReadByte); result != 0)
            return result;
        if (OW_CheckLine_Fast(board_, kBridgeAddress, channel_) != 0)
            return ERROR_TEDS_COMMUNICATION;
        // The read below leaves the read pointer on the data register: the next busy check has to
        // point it back at the status register.
        statusPointerSet_ = false;
        return OW_ReadRegister(board_, kBridgeAddress, channel_, kReadDataRegister, &out);
    }

    int32_t writeByte(uint8_t value) override
    {
        if (checkBusy() != 0)
            return ERROR_TEDS_COMMUNICATION;
        statusPointerSet_ = true;
        return OW_WriteRegister(board_, kBridgeAddress, channel_, kWriteByte, value);
    }

    int32_t readBit(uint8_t& out) override
    {
        if (checkBusy() != 0)
            return ERROR_TEDS_COMMUNICATION;
        if (const int32_t result = OW_WriteRegister(board_, kBridgeAddress, channel_, kSingleBit, 0x80); result != 0)
            return result;
        uint8_t status = 0;
        const int32_t result = OW_ReadRegister(board_, kBridgeAddress, channel_, kStatusRegister, &status);
        statusPointerSet_ = true;
        if (result == 0)
            out = (status & kSingleBitResult) != 0 ? 1 : 0;
        return result;
    }

    int32_t writeBit(uint32_t bit) override
    {
        if (checkBusy() != 0)
            return ERROR_TEDS_COMMUNICATION;
        statusPointerSet_ = true;
        return OW_WriteRegister(board_, kBridgeAddress, channel_, kSingleBit, (bit & 1u) != 0 ? 0x80 : 0x00);
    }

    bool supportsTriplet() override { return true; }

    int32_t triplet(uint32_t direction, uint8_t& out) override
    {
        if (checkBusy() != 0)
            return ERROR_TEDS_COMMUNICATION;
        if (KaloI2C_WriteStartNoStop(board_, kBridgeAddress) != 0 || KaloI2C_WriteNoStartNoStop(board_, kTriplet) != 0
            || KaloI2C_WriteNoStartStop(board_, (direction & 1u) != 0 ? 0x80 : 0x00) != 0
            || KaloI2C_WriteStartNoStop(board_, kBridgeReadAddress) != 0)
            return ERROR_TEDS_COMMUNICATION;
        int status = 0;
        int read = 0;
        for (int n = 0; n < kTripletStatusReads; ++n) {
            read = KaloI2C_ReadNoStartNoStop(board_, &status);
            if (read == 0 && (status & kBusy) == 0)
                break;
        }
        if (read != 0 || KaloI2C_ReadNoStartStop(board_, &status) != 0)
            return ERROR_TEDS_COMMUNICATION;
        out = static_cast<uint8_t>(status & 0xFF);
        return 0;
    }

    int32_t selectChannel(uint8_t value) override
    {
        statusPointerSet_ = false;
        return OW_WriteRegister(board_, kBridgeAddress, channel_, kWriteConfiguration, value);
    }

    int detect1WNodeDevice() override
    {
        int32_t result = 0;
        for (int n = 0; n < kPresenceReads; ++n) {
            uint8_t status = 0;
            result = OW_ReadRegister(board_, kBridgeAddress, channel_, kStatusRegister, &status);
            if (result != 0)
                continue;
            if ((status & kShort) != 0)
                return 3;
            if ((status & kPresence) != 0)
                return 2;
        }
        return result == 0 ? 1 : 0;
    }

    int32_t checkLine() override { return checkBusy(); }

private:
    int32_t checkBusy()
    {
        if (statusPointerSet_)
            return OW_CheckLine_Fast(board_, kBridgeAddress, channel_);
        statusPointerSet_ = true;
        return OW_CheckLine(board_, kBridgeAddress, channel_);
    }

    int32_t board_;
    uint32_t channel_;
    bool statusPointerSet_ = false;
};

} // namespace

std::shared_ptr<IfTEDSHWConnection> makeDS2482Connection(int32_t board, uint32_t i2cChannel)
{
    return std::make_shared<DS2482Connection>(board, i2cChannel);
}

} // namespace teds
