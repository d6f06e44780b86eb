#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <fmt/format.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace chip_test {

// Board 0, open, its registers and FPGA I2C master on a fake bus, its sleeps recorded; the
// board manager lives while it does.
class ChipBusBoard {
public:
    ChipBusBoard()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
    }
    ~ChipBusBoard() { QorinBoardMgr::DestroyInstance(); }
    ChipBusBoard(const ChipBusBoard&) = delete;
    ChipBusBoard& operator=(const ChipBusBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }

    // Gives board 0 backends whose I2C access object is `access` (null: none).
    void installI2CAccess(std::shared_ptr<i2c::IfI2CAccess> access)
    {
        BackendFactories factories;
        factories.i2cAccess = [access](int) { return access; };
        auto backends = std::make_shared<QorinBackendsInjector>(factories);
        auto set = std::make_shared<QorinBoardBackends>(backends);
        set->createAll(0);
        board().setBackends(set);
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    qn_testing::FakeI2cBus bus {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;

private:
    int handle_ = 0;
};

// The developer log of a test at a given level; messages() gives its lines.
class DevLog {
public:
    explicit DevLog(int level)
    {
        log_test::setUp({}, 0, file_, 0);
        uni::log::setLogLevel(level);
    }
    ~DevLog() { uni::log::shutdown(); }
    std::vector<std::string> messages() const { return log_test::messages(file_); }
    // Whether some line ends with the text.
    bool hasLineEnding(const std::string& text) const
    {
        for (const std::string& line : messages())
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
                return true;
        return false;
    }

private:
    log_test::LogEnvironment env_;
    std::filesystem::path file_ = env_.dir / "dev.log";
};

// An I2C access object that records its calls ("wr 30 E1 F0", "rb 30", "wb 70 04", "rw 49 00",
// each with the word " @<clk>" when it is not 0) and answers scripted results (0 when none is
// left) and read values.
class ScriptedI2CAccess : public i2c::IfI2CAccess {
public:
    using IfI2CAccess::writeByte;

    int32_t readCommandWord(uint8_t dev_addr, uint32_t clk, uint8_t command, int16_t* word) override
    {
        note(fmt::format("rw {:02X} {:02X}", dev_addr, command), clk);
        const int32_t result = next();
        if (result == 0)
            *word = static_cast<int16_t>(nextRead());
        return result;
    }
    int32_t readByte(uint8_t dev_addr, uint32_t clk, uint8_t* byte) override
    {
        note(fmt::format("rb {:02X}", dev_addr), clk);
        const int32_t result = next();
        if (result == 0)
            *byte = static_cast<uint8_t>(nextRead());
        return result;
    }
    int32_t writeByte(uint8_t dev_addr, uint32_t clk, uint8_t byte, int32_t* attempts) override
    {
        note(fmt::format("wb {:02X} {:02X}", dev_addr, byte), clk);
        *attempts = 1;
        return next();
    }
    int32_t writeCommandByte(uint8_t dev_addr, uint32_t clk, uint8_t command, uint8_t byte_value,
                             int32_t* attempts) override
    {
        note(fmt::format("wr {:02X} {:02X} {:02X}", dev_addr, command, byte_value), clk);
        *attempts = 1;
        return next();
    }
    int32_t accessKind() override { return 1; }

    std::vector<std::string> calls;
    std::deque<int32_t> results;  // of the calls in order
    std::deque<uint32_t> reads;   // values of the successful reads in order
    int32_t lastingResult = 0;    // once `results` is empty

private:
    void note(const std::string& call, uint32_t clk)
    {
        calls.push_back(clk != 0 ? fmt::format("{} @{:X}", call, clk) : call);
    }
    int32_t next()
    {
        if (results.empty())
            return lastingResult;
        const int32_t result = results.front();
        results.pop_front();
        return result;
    }
    uint32_t nextRead()
    {
        if (reads.empty())
            return 0;
        const uint32_t value = reads.front();
        reads.pop_front();
        return value;
    }
};

} // namespace chip_test
