#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <pugixml.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tirvo_test {

// The board's I2C bus as the chip drivers reach it (the system's i2c-dev bus, word 1): every
// write recorded as {8-bit address, bytes...} with its word; addresses in `refused` answer
// ERR_SET_VALUE and record nothing. Reads answer 0.
class RecordingI2c final : public i2c::IfI2CAccess {
public:
    struct Frame {
        uint32_t clk;
        std::vector<uint8_t> bytes;
    };

    int32_t readCommandWord(uint8_t, uint32_t, uint8_t, int16_t* word) override
    {
        *word = 0;
        return 0;
    }
    int32_t readByte(uint8_t, uint32_t, uint8_t* byte) override
    {
        *byte = 0;
        return 0;
    }
    int32_t writeByte(uint8_t address, uint32_t clk, uint8_t byte, int32_t* attempts) override
    {
        *attempts = 1;
        return record(address, clk, {byte});
    }
    int32_t writeCommandByte(uint8_t address, uint32_t clk, uint8_t command, uint8_t value, int32_t* attempts) override
    {
        *attempts = 1;
        return record(address, clk, {command, value});
    }
    int32_t accessKind() override { return 2; }

    std::vector<std::vector<uint8_t>> bytes() const
    {
        std::vector<std::vector<uint8_t>> all;
        for (const Frame& frame : frames)
            all.push_back(frame.bytes);
        return all;
    }

    std::vector<Frame> frames;
    std::set<uint8_t> refused; // 8-bit addresses

private:
    int32_t record(uint8_t address, uint32_t clk, std::vector<uint8_t> data)
    {
        const auto wire = static_cast<uint8_t>(address << 1);
        if (refused.count(wire) != 0)
            return ERR_SET_VALUE;
        data.insert(data.begin(), wire);
        frames.push_back({clk, std::move(data)});
        return 0;
    }
};

// Board 0 of a live board manager with eight AI and twelve DIO channels, its registers in a
// register file and its I2C bus recorded.
struct TirvoBoard : qn_testing::RegisterBoard<> {
    TirvoBoard()
    {
        record().m_channel_counts.ai = 8;
        record().m_channel_counts.dio = 12;
        withI2c(true);
    }
    // Backends whose I2C access is the recording bus, or none.
    void withI2c(bool on)
    {
        BackendFactories factories;
        std::shared_ptr<i2c::IfI2CAccess> access = on ? bus : nullptr;
        factories.i2cAccess = [access](int) { return access; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
    }
    // The base EEPROM document "<BaseEEPROM>content</BaseEEPROM>".
    void calibrate(const std::string& content)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(("<BaseEEPROM>" + content + "</BaseEEPROM>").c_str());
        board().setBaseEepromXml(doc, 2);
    }
    std::vector<std::vector<uint8_t>> frames() const { return bus->bytes(); }

    std::shared_ptr<RecordingI2c> bus = std::make_shared<RecordingI2c>();
};

} // namespace tirvo_test
