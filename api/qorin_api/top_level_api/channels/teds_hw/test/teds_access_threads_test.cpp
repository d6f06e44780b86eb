/*
 * Reads the TEDS chains of two boards from two threads at once and checks that neither thread ever
 * sees the other board's chip. DirectFamily hands out a new DirectLine for each connection, and
 * that line passes bus calls straight to the simulated chip its family holds. Chips and families
 * are built before the threads start and outlive them, while the board manager is the state both
 * threads share. Workers only count mismatches, and the main thread judges the count once both
 * have been joined.
 */
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace teds_access_threads_test {

// A 1-Wire line with one simulated chip and no bridge in between.
class DirectLine : public teds::IfTEDSHWConnection {
public:
    explicit DirectLine(std::shared_ptr<IfOWDevice> chip) : chip_(std::move(chip)) {}

    int32_t resetLine() override
    {
        // An empty line is no error here: the result is 0 either way, and the presence answer is
        // kept for detect1WNodeDevice, which is 1 until a reset has found the chip.
        presence_ = chip_->reset();
        return 0;
    }
    int32_t readByte(uint8_t& out) override
    {
        // Preset to all ones, the level of an idle 1-Wire line, so the caller has a defined byte
        // if the chip leaves it untouched.
        out = 0xFF;
        return chip_->readByte(&out) == ApiSuccess ? 0 : ERROR_TEDS_COMMUNICATION;
    }
    int32_t writeByte(uint8_t value) override
    {
        return chip_->writeByte(value) == ApiSuccess ? 0 : ERROR_TEDS_COMMUNICATION;
    }
    int32_t readBit(uint8_t& out) override
    {
        out = 1;
        return chip_->readBit(&out) == ApiSuccess ? 0 : ERROR_TEDS_COMMUNICATION;
    }
    int32_t writeBit(uint32_t bit) override
    {
        return chip_->writeBit(static_cast<uint8_t>(bit & 1)) == ApiSuccess ? 0 : ERROR_TEDS_COMMUNICATION;
    }
    bool supportsTriplet() override { return false; }
    int32_t triplet(uint32_t, uint8_t&) override { return ERR_INTERNAL_ERROR; }
    int32_t selectChannel(uint8_t) override { return 0; }
    int detect1WNodeDevice() override { return presence_ ? 2 : 1; }
    int32_t checkLine() override { return 0; }

private:
    std::shared_ptr<IfOWDevice> chip_;
    bool presence_ = false;
};

// A board family whose channel line is the one chip.
class DirectFamily : public teds::TEDSHWAccessCommon {
public:
    explicit DirectFamily(std::shared_ptr<IfOWDevice> chip) : chip_(std::move(chip)) {}

    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int) override { return 0; }
    std::shared_ptr<teds::IfTEDSHWConnection> createConnection(int, int) override
    {
        return std::make_shared<DirectLine>(chip_);
    }

private:
    std::shared_ptr<IfOWDevice> chip_;
};

TEST(TEDSAccessThreads, TwoBoardsReadInParallel)
{
    qn_testing::ScopedDeviceTable table;
    QorinBoardMgr::CreateInstance();
    deviceTable().count = 2;
    std::vector<std::shared_ptr<qorin_api_sim::ds2431::Device>> chips;
    std::vector<std::unique_ptr<DirectFamily>> families;
    for (uint64_t serial : {0x1111u, 0x2222u}) {
        chips.push_back(std::make_shared<qorin_api_sim::ds2431::Device>(serial));
        // The cast keeps the low byte, so serial 0x1111 fills its 128 bytes with 0x11 and 0x2222
        // with 0x22.
        const std::vector<uint8_t> memory(128, static_cast<uint8_t>(serial));
        chips.back()->writeMemory(memory.data(), memory.size(), 0);
        families.push_back(std::make_unique<DirectFamily>(chips.back()));
    }

    // Atomic because both workers may increment it.
    std::atomic<int> failures {0};
    std::vector<std::thread> threads;
    // The board number is captured by value, since the loop variable changes while the threads
    // run; everything else is shared by reference.
    for (int board = 0; board < 2; ++board)
        threads.emplace_back([&, board] {
            for (int round = 0; round < 20; ++round) {
                // Changing options make every other read a cache miss.
                const int options = teds::kSkipFeatureCheck | (round % 2 == 0 ? 3 : 1);
                teds::TEDSChain chain;
                if (families[static_cast<std::size_t>(board)]->readTEDSChain(chain, board, 0, options) != 0 ||
                    chain.size() != 1 || chain[0]->getSerialNumber() != (board == 0 ? 0x1111u : 0x2222u))
                    ++failures;
            }
        });
    // Both threads must end before the count is read and before the manager and the captured
    // locals go away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // Twenty rounds still leave one entry for the channel, so repeated reads replace the stored
    // chain and do not append to it.
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(1)->getTedsChain(0)->size(), 1u);
    QorinBoardMgr::DestroyInstance();
}

} // namespace teds_access_threads_test
