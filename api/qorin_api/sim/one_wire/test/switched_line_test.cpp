/*
 * Checks that SwitchedLine passes 1-Wire traffic only to the chip on the connector its selector
 * function names. TaggedChip stands at the connectors and makes routing visible in two ways: its
 * log shows what arrived, and its tag shows who answered a read.
 */
#include "qorin_api/sim/one_wire/switched_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ow_test::switched_line_test {

using qorin_api_sim::onewire::SwitchedLine;

// A chip that answers with a presence pulse, keeps what reaches it and reads as its tag.
class TaggedChip final : public IfOWDevice {
public:
    explicit TaggedChip(uint8_t tag) : tag_(tag) {}
    bool reset() override
    {
        log += 'R';
        return true;
    }
    _drv_return_code writeByte(uint8_t byte) override
    {
        log += std::to_string(byte);
        return ApiSuccess;
    }
    // Like a real open-drain line, the chip can only pull bits low, so it ANDs its tag into the
    // caller's value. The caller must preset 0xFF: 0xFF & 0x12 gives 0x12.
    _drv_return_code readByte(uint8_t* out) override
    {
        *out &= tag_;
        return ApiSuccess;
    }
    _drv_return_code readBit(uint8_t* out) override
    {
        *out &= tag_ & 1;
        return ApiSuccess;
    }
    _drv_return_code writeBit(uint8_t) override { return ApiSuccess; }

    std::string log;

private:
    uint8_t tag_;
};

TEST(SwitchedLine, OnlyTheChipOnTheSelectedConnectorIsOnTheLine)
{
    int selected = 0;
    // The lambda captures by reference, so assigning selected reroutes the existing line.
    SwitchedLine line(8, [&selected] { return selected; });
    const auto first = std::make_shared<TaggedChip>(0x12);
    const auto fourth = std::make_shared<TaggedChip>(0x34);
    line.setDevice(0, first);
    line.setDevice(3, fourth);

    struct Case {
        int connector;
        bool presence;
        uint8_t read;
    };
    // Connector 5 exists but is empty, while -1 and 8 lie just outside 0 to 7. All three behave as
    // an idle line: no presence, writes accepted, 0xFF read.
    for (const Case& c : {Case {0, true, 0x12}, Case {3, true, 0x34}, Case {5, false, 0xFF}, Case {-1, false, 0xFF},
                          Case {8, false, 0xFF}}) {
        SCOPED_TRACE(c.connector);
        selected = c.connector;
        EXPECT_EQ(line.reset(), c.presence);
        EXPECT_EQ(line.writeByte(0xCC), ApiSuccess);
        uint8_t byte = 0xFF;
        EXPECT_EQ(line.readByte(&byte), ApiSuccess);
        EXPECT_EQ(byte, c.read);
    }
    // 'R' is the reset and 204 is 0xCC in decimal. A single pair per chip proves that nothing
    // leaked from the other cases.
    EXPECT_EQ(first->log, "R204");
    EXPECT_EQ(fourth->log, "R204");
}

TEST(SwitchedLine, ConnectorsAreItsChannels)
{
    SwitchedLine line(2, [] { return 1; });
    const auto chip = std::make_shared<TaggedChip>(0x5A);
    line.setDevice(1, chip);
    // With two connectors, index 2 is the first one out of range, and the assignment has no
    // effect.
    line.setDevice(2, chip);
    EXPECT_EQ(line.getDevice(1), chip);
    EXPECT_EQ(line.getDevice(0), nullptr);
    EXPECT_EQ(line.getDevice(2), nullptr) << "beyond its connectors";
    // A null device empties the connector, so the selected line loses its presence pulse.
    line.setDevice(1, nullptr);
    EXPECT_FALSE(line.reset());
}

} // namespace ow_test::switched_line_test
