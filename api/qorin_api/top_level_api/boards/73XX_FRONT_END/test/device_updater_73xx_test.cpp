/*
 * Tests the per-chip update functions of the 73XX front end against a simulated I2C bus, and the
 * channel list that goes with them. Each update first switches the multiplexer to the channel's
 * port, then reads the chip if asked to, lets a modifier change the image and writes it back. The
 * tests break this chain at each link and check both the returned code and what reached the chips.
 * Errors are positive and end the chain at selection or read; negative codes are warnings and let
 * it go on.
 */
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_channel_list.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/device_updater_73xx.h"

#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <bitset>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace device_updater_73xx_test {

using qn_testing::FrontEndI2cBus;

const BoardRef kBoard {0};
// The multiplexer address is in its 8-bit form: 0xE0 is 0x70 shifted left by one, and 0x70 is what
// the bus access below gets to see.
const ChannelI2CLocation kPort1Base {0xE0, 0x40000, 1};
const ChannelI2CLocation kPort2Expansion {0xE0, 0x80000, 2};

// The FPGA master's access, with the multiplexer writes answering a chosen code once they
// went through.
class AccessWithMuxAnswer : public i2c::I2CAccessQorinLegacy {
public:
    AccessWithMuxAnswer(int board, int32_t answer) : I2CAccessQorinLegacy(board), answer_(answer) {}
    using I2CAccessQorinLegacy::writeByte;
    int32_t writeByte(uint8_t dev_addr, uint32_t clk, uint8_t byte, int32_t* attempts) override
    {
        // The real write comes first, so the port is truly switched and the chips behind it can be
        // reached. Only a successful multiplexer write has its code replaced; a failure stays as
        // it is.
        const int32_t result = I2CAccessQorinLegacy::writeByte(dev_addr, clk, byte, attempts);
        return result == 0 && dev_addr == 0x70 ? answer_ : result;
    }

private:
    int32_t answer_;
};

class DeviceUpdater73xx : public ::testing::Test {
protected:
    FrontEndI2cBus::ChipGroup& chips(const ChannelI2CLocation& at) { return front.bus.group(at.channelClockWord, at.muxChannel); }
    // Multiplexer transfers carry a negative port and are left out, so a test can compare the chip
    // traffic alone.
    std::vector<std::string> chipTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& transfer : front.bus.transfers())
            if (transfer.port >= 0)
                texts.push_back(transfer.text());
        return texts;
    }

    qn_testing::FrontEndBoard front;
};

// Covers both ways an image can start: read from the chip, where untouched bits survive (0xA5 with
// bit 1 set is 0xA7), and from zero, where the read is skipped.
TEST_F(DeviceUpdater73xx, ExpanderUpdatesKeepWhatTheModifierLeaves)
{
    chips(kPort1Base).tca6408[0] = 0xA5;
    chips(kPort1Base).tca6424 = 0x123456;
    chips(kPort1Base).tca6408[1] = 0xFF;
    EXPECT_EQ(updateTCA6408_1(kBoard, kPort1Base, [](std::bitset<8>& image) {
                  image.set(1);
                  return 0;
              }),
              0);
    EXPECT_EQ(chips(kPort1Base).tca6408[0], 0xA7) << "the other seven bits as read";
    // The multiplexer takes one bit per port, so port 1 is 0x02, and port 2 in the next test 0x04.
    EXPECT_EQ(front.bus.muxControl(0x40000), 0x02);

    std::bitset<24> seen;
    EXPECT_EQ(updateTCA6424(
                  kBoard, kPort1Base,
                  [&](std::bitset<24>& image) {
                      seen = image;
                      image.reset(4);
                      return 0;
                  },
                  false),
              0);
    EXPECT_EQ(seen.to_ulong(), 0x123456u);
    EXPECT_EQ(chips(kPort1Base).tca6424, 0x123446u);

    front.bus.clearTransfers();
    // Filled with ones so that the 0 seen later must have come from the modifier's argument.
    std::bitset<8> handed(0xFF);
    EXPECT_EQ(updateTCA6408_2(
                  kBoard, kPort1Base,
                  [&](std::bitset<8>& image) {
                      handed = image;
                      image = 0x30;
                      return 0;
                  },
                  true),
              0);
    EXPECT_EQ(handed.to_ulong(), 0u) << "starting from zero";
    EXPECT_EQ(chips(kPort1Base).tca6408[1], 0x30);
    EXPECT_EQ(chipTexts(), (std::vector<std::string> {"@40000:1 42 w 01 30"})) << "no read";
}

// The same chip addresses exist behind every port of both boards, so the test also checks that the
// base board's group and multiplexer stayed as they were. The DAC holds 12 bits, which cuts 0x1234
// to 0x234.
TEST_F(DeviceUpdater73xx, EachChannelGroupIsReachedThroughItsOwnPort)
{
    EXPECT_EQ(updateMCP4725(kBoard, kPort2Expansion, 0x1234), 0);
    EXPECT_EQ(updateTPL0401(kBoard, kPort2Expansion, 42), 0);
    EXPECT_EQ(updateAD5667(kBoard, kPort2Expansion, 0x1111, 0x2222), 0);
    EXPECT_EQ(chips(kPort2Expansion).mcp4725, 0x234) << "12 bits reach the DAC";
    EXPECT_EQ(chips(kPort2Expansion).tpl0401, 42);
    EXPECT_EQ(chips(kPort2Expansion).ad5667, (std::array<uint16_t, 2> {0x1111, 0x2222}));
    EXPECT_EQ(front.bus.muxControl(0x80000), 0x04);
    EXPECT_EQ(chips(kPort1Base).mcp4725, 0) << "the base board's groups untouched";
    EXPECT_EQ(front.bus.muxControl(0x40000), 0);

    chips(kPort2Expansion).tca6424 = 0xABCDEF;
    std::bitset<24> image;
    EXPECT_EQ(readTCA6424(kBoard, kPort2Expansion, image), 0);
    EXPECT_EQ(image.to_ulong(), 0xABCDEFu);
}

// A code from the modifier does not stop the write; it only becomes the result if the write itself
// succeeds. A modifier that wants the chip left alone has to leave the image as it was handed in.
TEST_F(DeviceUpdater73xx, AModifierErrorIsReturnedAndTheImageStillWritten)
{
    EXPECT_EQ(updateTCA6408_1(kBoard, kPort1Base, [](std::bitset<8>& image) {
                  image = 0x5A;
                  return int {ERR_INVALID_VALUE};
              }),
              ERR_INVALID_VALUE);
    EXPECT_EQ(chips(kPort1Base).tca6408[0], 0x5A);

    front.bus.refuse(0x42, {}, {}, false);
    EXPECT_EQ(updateTCA6408_2(
                  kBoard, kPort1Base, [](std::bitset<8>&) { return int {ERR_INVALID_VALUE}; }, true),
              ERR_SET_VALUE)
        << "the write's error replaces it";
    EXPECT_EQ(updateTCA6424(
                  kBoard, kPort1Base, [](std::bitset<24>&) { return -5; }, false),
              -5)
        << "a warning stays the result";
}

// If the port cannot be selected, a chip access could reach whichever channel was selected before.
// So no function may go on: no transfer, no call of the modifier, no change to the caller's image.
TEST_F(DeviceUpdater73xx, AFailedSelectionTouchesNoChip)
{
    front.bus.refuse(FrontEndI2cBus::kMux);
    bool called = false;
    const auto modify = [&](auto&) {
        called = true;
        return 0;
    };
    EXPECT_EQ(updateTCA6408_1(kBoard, kPort1Base, modify), ERR_SET_VALUE);
    EXPECT_EQ(updateTCA6408_2(kBoard, kPort1Base, modify, true), ERR_SET_VALUE);
    EXPECT_EQ(updateTCA6424(kBoard, kPort1Base, modify, false), ERR_SET_VALUE);
    EXPECT_EQ(updateMCP4725(kBoard, kPort1Base, 1), ERR_SET_VALUE);
    EXPECT_EQ(updateTPL0401(kBoard, kPort1Base, 1), ERR_SET_VALUE);
    EXPECT_EQ(updateAD5667(kBoard, kPort1Base, 1, 1), ERR_SET_VALUE);
    std::bitset<24> image(0x777777);
    EXPECT_EQ(readTCA6424(kBoard, kPort1Base, image), ERR_SET_VALUE);
    EXPECT_EQ(image.to_ulong(), 0x777777u) << "left as passed";
    EXPECT_FALSE(called);
    EXPECT_EQ(front.bus.chipTransfers(), 0u);

    front.installBackend(&BackendFactories::i2cAccess, [](int) { return std::shared_ptr<i2c::IfI2CAccess> {}; });
    // Lifts the refusal, so that the internal error can stem only from the missing access object.
    front.bus.acceptAll();
    EXPECT_EQ(updateTCA6424(kBoard, kPort1Base, modify, false), ERR_INTERNAL_ERROR) << "no I2C access";
    EXPECT_EQ(front.bus.chipTransfers(), 0u);
}

// A warning from the selection does not stop the update, and it is still returned after every
// later step has succeeded.
TEST_F(DeviceUpdater73xx, ASelectionWarningGoesOnAndStaysTheResult)
{
    front.installBackend(&BackendFactories::i2cAccess, [](int board) { return std::make_shared<AccessWithMuxAnswer>(board, -7); });
    EXPECT_EQ(updateTCA6408_1(kBoard, kPort1Base, [](std::bitset<8>& image) {
                  image.set(0);
                  return 0;
              }),
              -7);
    EXPECT_EQ(chips(kPort1Base).tca6408[0], 0x01);
    EXPECT_EQ(updateMCP4725(kBoard, kPort1Base, 9), -7);
    EXPECT_EQ(chips(kPort1Base).mcp4725, 9);
}

// Without a valid read the modifier would work on a wrong image and the write would destroy the
// chip's other bits, so both are skipped. Unlike after a failed selection, the caller's image is
// overwritten here: 0x777777 becomes 0.
TEST_F(DeviceUpdater73xx, AFailedReadStopsBeforeTheModifier)
{
    chips(kPort1Base).tca6424 = 0x00FF00;
    front.bus.refuse(0x44, {}, {}, true);
    bool called = false;
    EXPECT_EQ(updateTCA6424(
                  kBoard, kPort1Base,
                  [&](std::bitset<24>&) {
                      called = true;
                      return 0;
                  },
                  false),
              ERR_SET_VALUE);
    EXPECT_FALSE(called);
    EXPECT_EQ(chips(kPort1Base).tca6424, 0x00FF00u) << "nothing written";

    std::bitset<24> image(0x777777);
    EXPECT_EQ(readTCA6424(kBoard, kPort1Base, image), ERR_SET_VALUE);
    EXPECT_EQ(image.to_ulong(), 0u) << "only what the last attempt read";
}

// An exception leaves through the update function before the write, so the chip keeps its image.
// An empty modifier is not checked for beforehand; calling it throws std::bad_function_call, here
// after the expander was already read.
TEST_F(DeviceUpdater73xx, ModifierExceptionsPassBeforeTheExpanderIsWritten)
{
    chips(kPort1Base).tca6408[1] = 0x11;
    EXPECT_THROW(updateTCA6408_2(kBoard, kPort1Base, ImageModifier<8> {}, false), std::bad_function_call);
    EXPECT_THROW(updateTCA6424(
                     kBoard, kPort1Base, [](std::bitset<24>&) -> int { throw std::runtime_error("stop"); }, true),
                 std::runtime_error);
    EXPECT_EQ(chips(kPort1Base).tca6408[1], 0x11);
    // Apart from reads, only multiplexer writes are allowed on the bus.
    for (const auto& transfer : front.bus.transfers())
        EXPECT_TRUE(transfer.read || transfer.port < 0) << transfer.text();
}

// The log entry has to carry the file and line of the code that called the update function, not a
// place inside it, together with the operation's name and the error's name.
TEST_F(DeviceUpdater73xx, LogLinesNameTheOperationAndItsCaller)
{
    log_test::LogEnvironment environment;
    const auto file = environment.dir / "dev.log";
    log_test::setUp({}, 0, file, 0);
    uni::log::setLogLevel(7); // errors only
    front.bus.refuse(FrontEndI2cBus::kMux);
    // Holds the line of the call directly below. Nothing may be inserted between the two, and the
    // call must stay on one line, or the comparison fails.
    const int line = __LINE__ + 1;
    EXPECT_EQ(updateTCA6424(kBoard, kPort1Base, [](std::bitset<24>&) { return 0; }, false), ERR_SET_VALUE);
    bool named = false;
    // Flushed first, so that the entry is in the file by the time it is read.
    uni::log::flush();
    for (const log_test::LogLine& entry : log_test::readLog(file))
        named |= entry.file.find("device_updater_73xx_test.cpp") != std::string::npos &&
                 entry.line == std::to_string(line) && entry.message.find("updateTCA6424") != std::string::npos &&
                 entry.message.find("ERR_SET_VALUE") != std::string::npos;
    EXPECT_TRUE(named);
    uni::log::shutdown();
}

// A target outside the board's eight channels, or a board number that does not exist, gives an
// empty list and no error. Callers that loop over the list then do nothing.
TEST(AIChannelList, TheBoardsChannelsOrNone)
{
    qn_testing::FrontEndBoard front(8);
    EXPECT_EQ(getAIChannelList(0, TARGET_INDEX_ALL), (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(getAIChannelList(0, 3), (std::vector<int> {3}));
    EXPECT_TRUE(getAIChannelList(0, 8).empty());
    EXPECT_TRUE(getAIChannelList(-1, TARGET_INDEX_ALL).empty());
    EXPECT_TRUE(getAIChannelList(200, TARGET_INDEX_ALL).empty());
}

} // namespace device_updater_73xx_test
