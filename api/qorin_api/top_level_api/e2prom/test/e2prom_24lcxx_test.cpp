#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/e2prom/test/e2prom_test_support.h"
#include "qorin_api/top_level_api/e2prom/test/sim_e2prom_bus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

namespace e2prom_24lc_test {

using Call = qn_testing::RecordingDeviceBackend::Call;

constexpr uint64_t kStartNoStop = static_cast<uint64_t>(I2cWriteForm::startNoStop);
constexpr uint64_t kNoStartNoStop = static_cast<uint64_t>(I2cWriteForm::noStartNoStop);
constexpr uint64_t kNoStartStop = static_cast<uint64_t>(I2cWriteForm::noStartStop);

std::shared_ptr<uni::ManagedBuffer> bufferOf(size_t size, uint8_t fill = 0)
{
    return e2prom_test::bufferOf(std::vector<uint8_t>(size, fill));
}

// The bus as the device functions pass it on: every I2C byte recorded, answers scripted.
class E2PromAccess24LCXXBusTest : public ::testing::Test {
protected:
    E2PromAccess24LCXXBusTest() : previousMode_(DevGetBackendMode())
    {
        DevSetBackendMode(DEV_BACKEND_SIMULATOR);
        deviceTable().count = 2;
        table.record(0).DrvHandle = reinterpret_cast<void*>(1);
        table.record(1).DrvHandle = reinterpret_cast<void*>(2);
    }
    ~E2PromAccess24LCXXBusTest() override { DevSetBackendMode(previousMode_); }

    // The I2C bytes with their forms, and the channel words written, in order.
    std::vector<std::pair<uint64_t, uint64_t>> bytes() const
    {
        std::vector<std::pair<uint64_t, uint64_t>> sent;
        for (const Call& call : backend.calls())
            if (call.operation == "writeByteI2C")
                sent.emplace_back(call.arguments[1], call.arguments[2]);
        return sent;
    }
    size_t count(const std::string& operation) const
    {
        size_t n = 0;
        for (const Call& call : backend.calls())
            n += call.operation == operation;
        return n;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend backend{DEV_BACKEND_SIMULATOR, true};
    qn_testing::FakeSleepContext sleeps;
    E2PromAccess_24LCXX access;

private:
    int previousMode_;
};

TEST_F(E2PromAccess24LCXXBusTest, InitAcceptsDeviceAddressesOfTheFamilyOnly)
{
    EXPECT_FALSE(access.init(0, 0x4F, 0x2000000, 0x4000));
    EXPECT_FALSE(access.init(0, 0x59, 0x2000000, 0x4000));
    EXPECT_FALSE(access.init(2, 0x50, 0x2000000, 0x4000));
    EXPECT_FALSE(access.init(129, 0x50, 0x2000000, 0x4000));
    EXPECT_FALSE(access.isValid());
    EXPECT_TRUE(access.init(0, 0x58, 0x2000000, 0x4000));
    EXPECT_TRUE(access.init(128, 0x50, 0x2000000, 0x4000));
    EXPECT_TRUE(access.init(1, 0x50, 0x8000000, 0x1000));
    EXPECT_EQ(access.size(), 0x1000u);
}

TEST_F(E2PromAccess24LCXXBusTest, ReadSendsTheAddressThenReadsWithStopOnTheLastByte)
{
    ASSERT_TRUE(access.init(1, 0x50, 0x2000000, 0x4000));
    backend.setResults("readByteI2C", {0x5A});
    auto buffer = bufferOf(3);
    size_t read = 0;
    ASSERT_TRUE(access.read(buffer, 0x0123, 3, &read));
    EXPECT_EQ(read, 3u);
    const std::vector<Call> expected = {
        {"registerWrite", {2, 1, 0x50, 0x2000000}},
        {"writeByteI2C", {2, 0xA0, kStartNoStop}},
        {"writeByteI2C", {2, 0x01, kNoStartNoStop}},
        {"writeByteI2C", {2, 0x23, kNoStartNoStop}},
        {"writeByteI2C", {2, 0xA1, kStartNoStop}},
        {"readByteI2C", {2, static_cast<uint64_t>(I2cReadForm::noStartNoStop)}},
        {"readByteI2C", {2, static_cast<uint64_t>(I2cReadForm::noStartNoStop)}},
        {"readByteI2C", {2, static_cast<uint64_t>(I2cReadForm::noStartStop)}},
    };
    EXPECT_EQ(backend.calls(), expected);
    EXPECT_EQ(buffer->data()[2], 0x5A);
}

TEST_F(E2PromAccess24LCXXBusTest, RangesPastTheSizeOrTheAddressSpaceAreRefusedWithoutTraffic)
{
    size_t moved = 7;
    ASSERT_TRUE(access.init(0, 0x50, 0x2000000, 0x4000));
    EXPECT_TRUE(access.read(bufferOf(8), 0x3FF8, 8, &moved));
    backend.clear();
    EXPECT_FALSE(access.read(bufferOf(8), 0x3FF9, 8, &moved));
    EXPECT_FALSE(access.write(bufferOf(8), 0x3FF9, 8, &moved));
    // A buffer shorter than the length, or no count.
    EXPECT_FALSE(access.read(bufferOf(4), 0, 8, &moved));
    EXPECT_FALSE(access.write(bufferOf(4), 0, 8, &moved));
    EXPECT_FALSE(access.read(bufferOf(8), 0, 8, nullptr));
    EXPECT_TRUE(backend.calls().empty());

    // Size unknown: only the 16-bit address space bounds the range.
    ASSERT_TRUE(access.init(0, 0x50, 0x2000000, 0));
    EXPECT_FALSE(access.read(bufferOf(0x100), 0xFF00, 0x100, &moved));
    EXPECT_TRUE(backend.calls().empty());
    EXPECT_TRUE(access.read(bufferOf(0x100), 0xFE00, 0x100, &moved));

    E2PromAccess_24LCXX uninitialised;
    EXPECT_FALSE(uninitialised.read(bufferOf(8), 0, 8, &moved));
}

TEST_F(E2PromAccess24LCXXBusTest, WriteSplitsAtPagesWithStopsWaitsAndAcknowledgePolling)
{
    ASSERT_TRUE(access.init(0, 0x50, 0x2000000, 0x4000));
    auto buffer = bufferOf(40);
    std::iota(buffer->data(), buffer->data() + 40, uint8_t {0});
    size_t moved = 0;
    ASSERT_TRUE(access.write(buffer, 24, 40, &moved));
    EXPECT_EQ(moved, 40u);

    std::vector<std::pair<uint64_t, uint64_t>> expected = {{0xA0, kStartNoStop}, {0x00, kNoStartNoStop},
                                                           {24, kNoStartNoStop}};
    for (uint64_t i = 0; i < 8; ++i)
        expected.emplace_back(i, i == 7 ? kNoStartStop : kNoStartNoStop);
    expected.insert(expected.end(), {{0xA0, kStartNoStop}, {0x00, kNoStartNoStop}, {32, kNoStartNoStop}});
    for (uint64_t i = 8; i < 40; ++i)
        expected.emplace_back(i, i == 39 ? kNoStartStop : kNoStartNoStop);
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t>{10, 10}));
}

TEST_F(E2PromAccess24LCXXBusTest, ChipThatNeverAcknowledgesFailsEachAttemptAtItsFirstByte)
{
    ASSERT_TRUE(access.init(0, 0x50, 0x2000000, 0x4000));
    // Busy is only waited for after a page of this attempt: the first poll ends the attempt.
    backend.setAnswer("writeByteI2C", ApiI2CNoAckSeen);
    size_t moved = 9;
    EXPECT_FALSE(access.write(bufferOf(64), 0, 64, &moved));
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(access.retryCount(), 6);
    EXPECT_EQ(count("writeByteI2C"), 6u);
}

TEST_F(E2PromAccess24LCXXBusTest, SilentChipReadsSixTimesThenZeroesTheWholeBuffer)
{
    ASSERT_TRUE(access.init(0, 0x50, 0x2000000, 0x4000));
    backend.setAnswer("writeByteI2C", ApiI2CNoAckSeen);
    auto buffer = bufferOf(16, 0xEE);
    size_t moved = 9;
    EXPECT_FALSE(access.read(buffer, 0, 4, &moved));
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(access.retryCount(), 6);
    EXPECT_EQ(count("registerWrite"), 6u);
    EXPECT_EQ(std::count(buffer->data(), buffer->data() + 16, 0), 16);
}

TEST_F(E2PromAccess24LCXXBusTest, RefusedChannelSelectionFailsEveryAttempt)
{
    ASSERT_TRUE(access.init(0, 0x50, 0x3000000, 0x4000));
    size_t moved = 0;
    EXPECT_FALSE(access.write(bufferOf(4), 0, 4, &moved));
    EXPECT_EQ(access.retryCount(), 6);
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(E2PromAccess24LCXXBusTest, EraseZeroesTheChipOfItsKind)
{
    ASSERT_TRUE(access.init(1, 0x50, 0x2000000, 0x4000));
    EXPECT_FALSE(access.erase(3));
    EXPECT_TRUE(backend.calls().empty());

    ASSERT_TRUE(access.erase(2));
    EXPECT_EQ(access.size(), 0x1000u);
    EXPECT_EQ(backend.calls().front(), (Call{"registerWrite", {2, 1, 0x50, 0x8000000}}));
    const auto sent = bytes();
    // 128 pages: the device byte and two address bytes before each, then 32 zeros.
    ASSERT_EQ(sent.size(), 128u * 35u);
    EXPECT_EQ(sent[35 * 127 + 2], (std::pair<uint64_t, uint64_t>{0xE0, kNoStartNoStop}));
    EXPECT_EQ(sleeps.sleeps().size(), 128u);

    backend.setAnswer("writeByteI2C", 513);
    EXPECT_FALSE(access.erase(1));
}

TEST_F(E2PromAccess24LCXXBusTest, CheckedWriteBoundsTheRangeByTheChannelsChip)
{
    const std::vector<uint8_t> data(5000, 0x11);
    int written = -1;
    EXPECT_EQ(writeE2PromChecked(0, 0x8000000, 0xA0, 0, data.data(), 5000, &written), ERROR_E2PROM_SIZE);
    EXPECT_EQ(writeE2PromChecked(0, 0x4000000, 0xA0, 0, data.data(), 3000, &written), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writeE2PromChecked(0, 0x8000000, 0xA0, 0, nullptr, 10, &written), ERR_PARAM_INVALID);
    EXPECT_EQ(writeE2PromChecked(2, 0x8000000, 0xA0, 0, data.data(), 10, &written), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(backend.calls().empty());

    // Up to 2047 bytes no size is looked up: the word only has to select a channel.
    EXPECT_EQ(writeE2PromChecked(0, 0x4000000, 0xA0, 0, data.data(), 2000, &written), ERR_NONE);
    EXPECT_EQ(written, 2000);
    EXPECT_EQ(writeE2PromChecked(0, 0x2000000, 0xA0, 0x3000, data.data(), 0x1000, &written), ERR_NONE);
}

TEST_F(E2PromAccess24LCXXBusTest, LowWriterRetriesFiveTimesWithPauses)
{
    backend.setAnswer("writeByteI2C", 513);
    const uint8_t data[4] = {1, 2, 3, 4};
    int written = -1;
    EXPECT_EQ(writeE2PromLow(0, 0x2000000, 0xA0, 0, data, 4, &written), ERROR_E2PROM_I2C_ERROR);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(count("registerWrite"), 5u);
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t>(4, 10)));
    EXPECT_EQ(writeE2PromLow(0, 0x2000000, 0xA0, 0xFFFE, data, 4, &written), ERROR_E2PROM_SIZE);
    EXPECT_EQ(writeE2PromLow(0, 0x2000000, 0xA0, -1, data, 4, &written), ERR_PARAM_INVALID);
}

// The backend on a simulated board's base EEPROM.
class E2PromAccess24LCXXSimTest : public sim_test::SimDevTest {
protected:
    E2PromAccess24LCXXSimTest()
    {
        simulationActive = true;
        QorinConfig::instance().setValue("sleeps/skip", "true");
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
        sleeps.setBoardsSimulated(true);
    }
    ~E2PromAccess24LCXXSimTest() override
    {
        QorinConfig::release();
        simulationActive = false;
    }

    qn_testing::FakeSleepContext sleeps;
};

TEST_F(E2PromAccess24LCXXSimTest, WholeBaseEepromRoundTrip)
{
    setUpSimulatedBoards({TAT_CAN});
    E2PromAccess_24LCXX access;
    ASSERT_TRUE(access.init(0, 0x50, E2PromAccess_24LCXX::kBaseBoardChannel, E2PromAccess_24LCXX::kBaseBoardSize));
    auto image = bufferOf(0x4000);
    for (size_t i = 0; i < 0x4000; ++i)
        image->data()[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    size_t moved = 0;
    ASSERT_TRUE(access.write(image, 0, 0x4000, &moved));
    EXPECT_EQ(access.retryCount(), 0);

    auto back = bufferOf(0x4000);
    ASSERT_TRUE(access.read(back, 0, 0x4000, &moved));
    EXPECT_EQ(moved, 0x4000u);
    EXPECT_EQ(std::memcmp(back->data(), image->data(), 0x4000), 0);

    // A range across a page boundary lands where it was sent.
    auto patch = bufferOf(40, 0xC3);
    ASSERT_TRUE(access.write(patch, 24, 40, &moved));
    ASSERT_TRUE(access.read(back, 0, 80, &moved));
    EXPECT_EQ(back->data()[23], image->data()[23]);
    EXPECT_EQ(back->data()[24], 0xC3);
    EXPECT_EQ(back->data()[63], 0xC3);
    EXPECT_EQ(back->data()[64], image->data()[64]);

    ASSERT_TRUE(access.erase(1));
    ASSERT_TRUE(access.read(back, 0, 0x4000, &moved));
    EXPECT_EQ(std::count(back->data(), back->data() + 0x4000, 0), 0x4000);
}

// A simulated chip that is still programming after each committed page: it answers its
// address byte with 790 (no acknowledge) a number of times before it takes the next page.
class E2PromAccess24LCXXPollingTest : public e2prom_test::SimE2PromTest {
protected:
    E2PromAccess24LCXXPollingTest()
    {
        setUpSimulatedBoards({TAT_CAN});
        bus.onWrite = [this](uint8_t byte, I2cWriteForm form) -> std::optional<uint32_t> {
            if (form == I2cWriteForm::noStartStop) {
                busyLeft = busyPollsPerPage;
            } else if (form == I2cWriteForm::startNoStop && byte == 0xA0 && busyLeft > 0) {
                --busyLeft;
                ++busyAnswers;
                return ApiI2CNoAckSeen;
            }
            return std::nullopt;
        };
        EXPECT_TRUE(access.init(0, 0x50, E2PromAccess_24LCXX::kBaseBoardChannel, E2PromAccess_24LCXX::kBaseBoardSize));
    }

    std::shared_ptr<uni::ManagedBuffer> counting(size_t length)
    {
        auto buffer = bufferOf(length);
        std::iota(buffer->data(), buffer->data() + length, uint8_t {1});
        return buffer;
    }

    int busyPollsPerPage = 3;
    int busyLeft = 0;
    int busyAnswers = 0;
    E2PromAccess_24LCXX access;
};

TEST_F(E2PromAccess24LCXXPollingTest, NextPageWaitsUntilTheChipAcknowledges)
{
    const auto data = counting(40);
    size_t moved = 0;
    ASSERT_TRUE(access.write(data, 24, 40, &moved));
    EXPECT_EQ(moved, 40u);
    EXPECT_EQ(access.retryCount(), 0);
    // Only the page after the first one polls: the write ends with the second page.
    EXPECT_EQ(busyAnswers, 3);

    busyLeft = 0;
    const auto bytes = readChip(0, E2PromAccess_24LCXX::kBaseBoardChannel, 72);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 64), e2prom_test::bytesOf(*data));
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 24, 0) + std::count(bytes.begin() + 64, bytes.end(), 0), 32);

    // The page writer polls the same way.
    busyLeft = 0;
    busyAnswers = 0;
    int written = 0;
    ASSERT_EQ(writeE2PromChecked(0, E2PromAccess_24LCXX::kBaseBoardChannel, 0xA0, 0, data->data(), 40, &written),
              ERR_NONE);
    EXPECT_EQ(written, 40);
    EXPECT_EQ(busyAnswers, 3);
}

namespace polling_clock {
std::atomic<int> nowMs {0};
// Every look at the clock moves it on by a millisecond.
int tick()
{
    return nowMs.fetch_add(1);
}
} // namespace polling_clock

TEST_F(E2PromAccess24LCXXPollingTest, ChipBusyPastThePageWriteTimeFailsTheAttempt)
{
    busyPollsPerPage = 1'000'000;
    const auto previousClock = uni::setSteadyMsSource(&polling_clock::tick);
    const auto data = counting(40);
    size_t moved = 7;
    const bool written = access.write(data, 24, 40, &moved);
    uni::setSteadyMsSource(previousClock);

    EXPECT_FALSE(written);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(access.retryCount(), 6);
    // The first attempt polled until the page write time ran out; the chip, still busy, then
    // refused the first byte of every later attempt.
    EXPECT_GT(busyAnswers, 6);
    EXPECT_LE(busyAnswers, 10 + 5);
    // No roll-back: the first page is in the chip, the second never started.
    busyLeft = 0;
    busyPollsPerPage = 0;
    const auto bytes = readChip(0, E2PromAccess_24LCXX::kBaseBoardChannel, 64);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 32),
              std::vector<uint8_t>(data->data(), data->data() + 8));
    EXPECT_EQ(std::count(bytes.begin() + 32, bytes.end(), 0), 32);
}

} // namespace e2prom_24lc_test
