/*
 * Drives the reference updater against a simulated board and compares the bytes that reach the
 * output register of its port expander. Each case sets the wanted mode, value and unit in the
 * board record and the calibrated levels in the base EEPROM document, then runs one update. An
 * empty byte list means that the update must fail before it writes anything.
 */
#include "qorin_api/top_level_api/boards/8652_DACC/param_update_a_ref_dacc.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dacc8652_aref_test {

constexpr int32_t kVolt = 0x10000;
constexpr int32_t kMillivolt = 0x11003;
constexpr int32_t kAmpere = 0x20000;
constexpr int32_t kRefPosOutEn = 4;
constexpr int32_t kDisable = 10;

class Dacc8652ARef : public ::testing::Test {
protected:
    Dacc8652ARef() { levels("<ID0>0.0</ID0><ID1>1.25</ID1><ID2>2.5</ID2>"); }

    void levels(const std::string& children)
    {
        board.setBaseEeprom("<BaseEEPROM><BaseCal><IntRef>" + children + "</IntRef></BaseCal></BaseEEPROM>");
    }
    void reference(int32_t mode, float value, int32_t unit = kVolt)
    {
        board.record().m_aref_channel = {mode, value, unit};
    }
    // The bytes written to the output register of PCA9554 device 1 on the board-level segment.
    std::vector<uint8_t> referenceBytes() const { return board.pca9554Outputs(0x4000000, 1); }
    // Clearing the trace first leaves only this update's bytes for referenceBytes, so cases in a
    // loop do not add up.
    int update()
    {
        board.bus.clearTrace();
        return aref.updateHardware(0, 0);
    }

    plugin_test::PluginBoard board {8};
    param_update_a_ref::QorinDAcc aref;
};

// The level is the largest calibrated voltage not above the wanted one; its bits sit below the
// mode's routing.
TEST_F(Dacc8652ARef, LevelAndRoutingOfTheWantedReference)
{
    struct Case {
        int32_t mode;
        float value;
        int32_t unit;
        int result;
        std::vector<uint8_t> written;
    };
    // In the expected bytes the low three bits are (level + 6) & 7 and the rest is the mode's
    // routing. 2.4 V falls back to level 1 (1.25 V), so 0xC8 | 7 = 0xCF; 1249 mV misses level 1
    // and takes level 0, giving 0xCE. Disable writes 0x00 even with a unit that is no voltage.
    const Case cases[] = {
        {kRefPosOutEn, 2.5F, kVolt, 0, {0xC8}},
        {kRefPosOutEn, 2.4F, kVolt, 0, {0xCF}},
        {kRefPosOutEn, 2500.0F, kMillivolt, 0, {0xC8}},
        {kRefPosOutEn, 1249.0F, kMillivolt, 0, {0xCE}},
        {kRefPosOutEn, 9.0F, kVolt, 0, {0xC8}},
        {1, 0.0F, kVolt, 0, {0xC6}},
        {2, 0.0F, kVolt, 0, {0xE6}},
        {3, 0.0F, kVolt, 0, {0xD6}},
        {5, 0.0F, kVolt, 0, {0xEE}},
        {6, 0.0F, kVolt, 0, {0xDE}},
        {7, 0.0F, kVolt, 0, {0xBE}},
        {8, 0.0F, kVolt, 0, {0xFE}},
        {9, 1.25F, kVolt, 0, {0x07}},
        {kDisable, 1.0F, kAmpere, 0, {0x00}},
        {kRefPosOutEn, -0.1F, kVolt, ERR_INTERNAL_ERROR, {}},
        {kRefPosOutEn, 2.5F, kAmpere, ERR_INTERNAL_ERROR, {}},
        {0, 2.5F, kVolt, ERROR_INTCAL_REF_MODE_NOT_VALID, {}},
        {11, 2.5F, kVolt, ERROR_INTCAL_REF_MODE_NOT_VALID, {}},
    };
    for (const Case& c : cases) {
        reference(c.mode, c.value, c.unit);
        EXPECT_EQ(update(), c.result) << "mode " << c.mode << ", " << c.value;
        EXPECT_EQ(referenceBytes(), c.written) << "mode " << c.mode << ", " << c.value;
    }
}

TEST_F(Dacc8652ARef, CalibratedLevelsOfTheDocument)
{
    struct Case {
        const char* children;
        int result;
        std::vector<uint8_t> written;
    };
    // All cases want 1 V. Levels 3 and 5 tie in the first, and level 5 gives (5 + 6) & 7 = 3,
    // hence 0xCB. Numbers outside 0 to 7 do not fit the three level bits and are an error, while
    // unreadable entries are passed over.
    const Case cases[] = {
        {"<ID3>1.0</ID3><ID5>1.0</ID5>", 0, {0xCB}},                            // of equal ones the later
        {"<ID7>0.5</ID7><ID0>2.0</ID0>", 0, {0xCD}},                            // by voltage, not by name
        {"<ID0>one</ID0><ID1>0.5</ID1>", 0, {0xCF}},                            // no number: skipped
        {"<Level2>0.5</Level2><ID4>0.1</ID4>", 0, {0xCA}},                      // no level name: skipped
        {"<ID1>0.5</ID1><!-- spare -->", 0, {0xCF}},
        {"<ID8>0.5</ID8>", ERROR_INTCAL_REF_VAL_NOT_VALID, {}},
        {"<ID-1>0.5</ID-1>", ERROR_INTCAL_REF_VAL_NOT_VALID, {}},
        {"<ID0>2.0</ID0>", ERR_INTERNAL_ERROR, {}},                             // none at or below 1 V
        {"", ERR_INTERNAL_ERROR, {}},
    };
    reference(kRefPosOutEn, 1.0F);
    for (const Case& c : cases) {
        levels(c.children);
        EXPECT_EQ(update(), c.result) << c.children;
        EXPECT_EQ(referenceBytes(), c.written) << c.children;
    }

    // Here the IntRef element itself is absent, unlike the empty one in the last case above.
    board.setBaseEeprom("<BaseEEPROM><BaseCal/></BaseEEPROM>");
    EXPECT_EQ(update(), ERR_INTERNAL_ERROR) << "no levels";
    reference(kDisable, 1.0F);
    EXPECT_EQ(update(), 0) << "Disable reads no levels";
    EXPECT_EQ(referenceBytes(), std::vector<uint8_t> {0x00});
}

TEST_F(Dacc8652ARef, ChannelsPwmAndFailedWrites)
{
    reference(kRefPosOutEn, 2.5F);
    EXPECT_EQ(aref.updateHardware(0, 1), ERR_AREF_CHANNEL_NOT_VALID);
    EXPECT_EQ(aref.setCalPwm(0, 100), ERR_COMMAND_INVALID);
    // Both refused calls must return before any bus traffic.
    EXPECT_TRUE(board.bus.frames().empty());

    // Mode and levels are valid here, so the error can only come from the failing bus.
    board.bus.failAll();
    EXPECT_EQ(update(), ERR_SET_VALUE);
}

} // namespace dacc8652_aref_test
