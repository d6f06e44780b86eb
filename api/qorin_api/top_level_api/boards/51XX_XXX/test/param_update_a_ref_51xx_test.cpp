/*
 * Tests the reference updater of the 51XX boards against a simulated register file. The fixture
 * opens board 0, gives it a property document and a calibration, and each test then sets a
 * reference value and looks at the words that reached the PWM register. The cases cover
 * interpolation between calibration points, the limits of the 20-bit field, the upper register
 * bits that must survive, and failures that must write nothing.
 */
#include "qorin_api/top_level_api/boards/51XX_XXX/param_update_a_ref_51xx.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/board_family_51xx_xxx.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace param_update_a_ref_51xx_test {

constexpr uint32_t kPwmRegister = 0x140;

// Board 0, open, its registers in a register file; `describe` sets its reference updater key,
// `calibrate` its base EEPROM's reference calibration (1 V -> 1000, 2 V -> 3000, 4 V -> 4000).
class Qorin51xxARef_Test : public ::testing::Test {
protected:
    Qorin51xxARef_Test()
    {
        // The manager has to exist before describe and calibrate, which reach the board through
        // its instance.
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).DrvHandle = &handle_;
        table.record(0).m_opened = 1;
        describe("ARefUpdate_51XX");
        calibrate("<CalMethod><IntRef><ID0>1</ID0><ID1>2</ID1><ID2>4</ID2></IntRef></CalMethod>"
                  "<BaseCal><IntRef><ID0>1000</ID0><ID1>3000</ID1><ID2>4000</ID2></IntRef></BaseCal>");
    }
    // The body of a destructor runs before the members go, so the manager is destroyed while the
    // device table and the backend still exist.
    ~Qorin51xxARef_Test() override { QorinBoardMgr::DestroyInstance(); }

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    // A null key leaves the Updater element out of the document. The board takes its setup from
    // the document in setupFromPropertyDoc, so that call has to follow setPropertyDoc.
    void describe(const char* key)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node base = doc->append_child("Properties").append_child("BoardSetup").append_child("BaseBoard");
        if (key != nullptr)
            base.append_child("Updater").append_child("ARefUpdateType").text().set(key);
        board().setPropertyDoc(doc);
        board().setupFromPropertyDoc();
    }
    // Replaces the whole calibration, so a test can call it again halfway. On malformed XML the
    // assertion leaves this helper alone, and the board keeps its former document.
    void calibrate(const std::string& content)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(doc->load_string(("<BaseEEPROM>" + content + "</BaseEEPROM>").c_str()));
        board().setBaseEepromXml(doc, 2);
    }
    void setReference(float value, const char* unit)
    {
        table.record(0).m_aref_channel.value = value;
        table.record(0).m_aref_channel.unit = unitCodeFromName(unit);
    }
    std::vector<uint32_t> pwmWrites() const { return device.writesTo(1, kPwmRegister); }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    qn_testing::RegisterFileBackend device {DevGetBackendMode()};
    param_update_a_ref::Qorin51xx updater;

private:
    int handle_ = 0;
};

// The key differs in case from the one the fixture sets. The dynamic_cast also fails on a null
// pointer, so a key without an updater fails the test too.
TEST_F(Qorin51xxARef_Test, TheFamilysRowAnswersItsKeyInAnyCase)
{
    qn_testing::ScopedBoardPlugins plugins {{boards_51xx_xxx::boardFamily()}};
    describe("AREFUPDATE_51xx");
    EXPECT_NE(dynamic_cast<param_update_a_ref::Qorin51xx*>(createARefUpdater(0).get()), nullptr);
}

// The preset fills the upper 12 bits, which each write must carry along. Between 2 V and 4 V the
// slope is 500 per volt, so 2.5 V gives 3000 + 250 = 3250 and 5 V gives 4000 + 500 = 4500. Between
// 1 V and 2 V it is 2000 per volt, so 0.5 V gives 1000 - 1000 = 0.
TEST_F(Qorin51xxARef_Test, ReferenceVoltageBecomesTheInterpolatedWord)
{
    device.preset(1, kPwmRegister, 0xABC00000);
    const struct {
        float value;
        const char* unit;
        uint32_t word;
    } cases[] = {
        {2.0F, "V", 3000},    // a calibration key: its word exactly
        {2500.0F, "mV", 3250}, // 2.5 V
        {5.0F, "V", 4500},    // above the last key: along the last two points
        {0.5F, "V", 0},       // below the first: along the first two
    };
    for (const auto& c : cases) {
        setReference(c.value, c.unit);
        device.clearLog();
        EXPECT_EQ(updater.updateHardware(0, 0), 0) << c.value << c.unit;
        EXPECT_EQ(pwmWrites(), std::vector<uint32_t> {0xABC00000 | c.word}) << c.value << c.unit;
    }
}

// The line runs through 0 with 1048581 per volt: 1 V lands 5 past 2^20 and is held at 0xFFFFF, and
// -1 V lands below zero and is held at 0. Masking to 20 bits instead would turn the first into 5.
TEST_F(Qorin51xxARef_Test, WordsPastTheTwentyBitsStopAtTheEnds)
{
    calibrate("<CalMethod><IntRef><ID0>0</ID0><ID1>1</ID1></IntRef></CalMethod>"
              "<BaseCal><IntRef><ID0>0</ID0><ID1>1048581</ID1></IntRef></BaseCal>");
    setReference(1.0F, "V");
    EXPECT_EQ(updater.updateHardware(0, 0), 0);
    setReference(-1.0F, "V");
    EXPECT_EQ(updater.updateHardware(0, 0), 0);
    EXPECT_EQ(pwmWrites(), (std::vector<uint32_t> {0xFFFFF, 0})) << "2^20 + 5 and a negative word";
}

// Each step breaks one precondition and puts the earlier ones right again, so each error has a
// single cause. The check for writes stands at the end and covers all the calls, as the log is not
// cleared in between.
TEST_F(Qorin51xxARef_Test, FailuresWriteNothing)
{
    setReference(2.0F, "V");
    EXPECT_EQ(updater.updateHardware(0, 1), ERR_AREF_CHANNEL_NOT_VALID);
    setReference(2.0F, "A");
    EXPECT_EQ(updater.updateHardware(0, 0), ERR_INTERNAL_ERROR) << "not a voltage";
    table.record(0).m_aref_channel.unit = UNIT_PLAIN;
    EXPECT_EQ(updater.updateHardware(0, 0), ERR_INTERNAL_ERROR) << "no unit";

    setReference(2.0F, "V");
    calibrate("<CalMethod><IntRef><ID0>1</ID0></IntRef></CalMethod>"
              "<BaseCal><IntRef><ID0>1000</ID0></IntRef></BaseCal>");
    EXPECT_EQ(updater.updateHardware(0, 0), ERR_INTERNAL_ERROR) << "a single point";
    calibrate("<CalMethod><IntRef><ID0>1</ID0><ID1>2</ID1></IntRef></CalMethod>");
    EXPECT_EQ(updater.updateHardware(0, 0), ERR_INTERNAL_ERROR) << "no BaseCal/IntRef";
    board().setBaseEepromXml(nullptr, 0);
    EXPECT_EQ(updater.updateHardware(0, 0), ERR_INTERNAL_ERROR) << "no base EEPROM document";
    EXPECT_TRUE(device.writes().empty());
}

// Of 0x7ABCDEF the low 20 bits are 0xBCDEF; with 0xFFF kept from the preset the register becomes
// 0xFFFBCDEF. The 0x7A above them must not leak into the upper bits.
TEST_F(Qorin51xxARef_Test, RawWordKeepsTheUpperBitsAndARefusedWriteIsReported)
{
    device.preset(1, kPwmRegister, 0xFFF12345);
    EXPECT_EQ(updater.setCalPwm(0, 0x7ABCDEF), 0);
    EXPECT_EQ(device.value(1, kPwmRegister), 0xFFFBCDEFU) << "bits 0..19 of the value, 20..31 of the register";
    // From here on the register refuses writes, which checks the error both from setCalPwm itself
    // and through updateHardware.
    device.failWrites(1, kPwmRegister);
    EXPECT_EQ(updater.setCalPwm(0, 1), ERR_SET_VALUE);
    setReference(2.0F, "V");
    EXPECT_EQ(updater.updateHardware(0, 0), ERR_SET_VALUE) << "the refusal reaches the caller";
}

} // namespace param_update_a_ref_51xx_test
