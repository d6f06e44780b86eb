/*
 * Checks the excitation arithmetic in three layers: the power-limit functions, the choice of both
 * excitation DAC codes from a channel's mode, input type and excitation, and the code of the
 * bridge-shunt DAC. The limit functions need no board; for the rest the fixture supplies one with
 * a known calibration, so that expected codes can be worked out by hand. Tests edit the record of
 * channel 1 and pass it on with the fixture's calculators. Record and mode-check result carry over
 * from one step of a test to the next.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/excitation_hsmulti.h"

#include "hsmulti_calibration.h"
#include "qorin_api/testing/front_end_updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace hsmulti_excitation_test {

using namespace paramupdateai;
using hsmulti_test::kMilliampere;
using hsmulti_test::kVolt;

constexpr int32_t kMillivolt = 0x11003;
constexpr int32_t kAmpere = 0x20000;
constexpr int32_t kRatio = 0x50000; // mV/V of a shunt target

// Milliwatts over volts give milliamperes: 650 / 10 = 65. At 5 V the answer is 100 mA, not 650 / 5
// = 130, while 5.1 V gets the quotient, about 127.5. 5000 mV behaves like 5 V, and a current
// passed as the voltage is an error.
TEST(HsMultiPowerLimit, CurrentCeilingOfAVoltage)
{
    const struct {
        Scalar voltage;
        float power;
        float milliampere;
    } cases[] = {{{10.0F, kVolt}, 650.0F, 65.0F},          {{24.0F, kVolt}, 1000.0F, 1000.0F / 24.0F},
                 {{23.9F, kVolt}, 650.0F, 650.0F / 23.9F}, {{5.0F, kVolt}, 650.0F, 100.0F},
                 {{5000.0F, kMillivolt}, 650.0F, 100.0F},  {{5.1F, kVolt}, 650.0F, 650.0F / 5.1F}};
    for (const auto& c : cases) {
        Scalar out;
        EXPECT_EQ(currentCeilingForVoltage(c.voltage, out, c.power), 0) << c.voltage;
        EXPECT_EQ(out.unit, kMilliampere);
        EXPECT_FLOAT_EQ(out.value, c.milliampere) << c.voltage;
    }
    Scalar out;
    EXPECT_EQ(currentCeilingForVoltage({5.0F, kMilliampere}, out, 650.0F), ERR_INTERNAL_ERROR);
}

// The result is a step, not the quotient: the given ceiling if power / current reaches it, else 10
// V, else 5 V. 650 / 27 = 24.07 still allows 24 V, 650 / 27.1 = 23.99 drops to 10 V, and 650 / 66
// = 9.85 drops to 5 V.
TEST(HsMultiPowerLimit, VoltageCeilingOfACurrent)
{
    const struct {
        Scalar current;
        float ceiling;
        float volts;
    } cases[] = {{{1.0F, kMilliampere}, 15.0F, 15.0F},  {{1.0F, kMilliampere}, 24.0F, 24.0F},
                 {{50.0F, kMilliampere}, 24.0F, 10.0F}, {{0.05F, kAmpere}, 24.0F, 10.0F},
                 {{27.0F, kMilliampere}, 24.0F, 24.0F}, {{27.1F, kMilliampere}, 24.0F, 10.0F},
                 {{65.0F, kMilliampere}, 24.0F, 10.0F}, {{66.0F, kMilliampere}, 24.0F, 5.0F}};
    for (const auto& c : cases) {
        Scalar out;
        EXPECT_EQ(voltageCeilingForCurrent(c.current, out, c.ceiling, 650.0F), 0) << c.current;
        EXPECT_EQ(out.convertTo(kVolt).value, c.volts) << c.current << " under " << c.ceiling;
    }
    Scalar out;
    EXPECT_EQ(voltageCeiling24V({5.0F, kVolt}, out, 650.0F), ERR_INTERNAL_ERROR);
}

// The higher limit needs both the value and a voltage unit: 24000 mV counts after conversion, 24
// mA does not. An excitation that is no voltage gets 650 mW, not an error.
TEST(HsMultiPowerLimit, ThousandMilliwattsOnlyAtTwentyFourVolts)
{
    const struct {
        float value;
        uint32_t unit;
        float limit;
    } cases[] = {{24.0F, kVolt, 1000.0F},   {24000.0F, kMillivolt, 1000.0F}, {23.9F, kVolt, 650.0F},
                 {24.0F, kMilliampere, 650.0F}, {0.0F, 0xFFFF0000u, 650.0F}};
    for (const auto& c : cases) {
        tagBOARD_AI_CHANNEL_PROP record;
        hsmulti_test::setExcitation(record, c.value, c.unit);
        EXPECT_EQ(excitationPowerLimit(record), c.limit) << c.value << " " << c.unit;
    }
}

// An empty std::function throws only when it is called, so the handler can be built and the
// exception comes out of the voltage calculation.
TEST(HsMultiPowerLimit, AnEmptyLimitFunctionThrows)
{
    qn_testing::FrontEndUpdaterBoard board;
    board.calibrate(hsmulti_test::baseCal(), hsmulti_test::kCalMethod);
    DualDacExcitationHandlerWithPowerLimit handler({}, {}, 650.0F);
    ExcVals voltage;
    ExcVals current;
    uint32_t tagV = 0;
    uint32_t tagI = 0;
    EXPECT_THROW(handler.GetExcitationDACValues_Volt(0, 1, {10.0F, kVolt}, false, &voltage, &current, &tagV, &tagI),
                 std::bad_function_call);
}

class HsMultiExcitation : public ::testing::Test {
protected:
    HsMultiExcitation() { board.calibrate(hsmulti_test::baseCal(), hsmulti_test::kCalMethod); }
    tagBOARD_AI_CHANNEL_PROP& channel() { return board.channel(1); }
    int dacs(ExcitationDacs& out)
    {
        auto qorinTraceScope = uni::log::makeItemTraceScope(4, 0, {__FILE__, __LINE__, "test"});
        return excitationDacValues(qorinTraceScope, 0, 1, channel(), iepe, out);
    }
    int shunt(uint16_t& code)
    {
        auto qorinTraceScope = uni::log::makeItemTraceScope(4, 0, {__FILE__, __LINE__, "test"});
        return bridgeShuntCode(qorinTraceScope, 0, 1, channel(), bridgeShunt, code);
    }
    // Void because ASSERT_TRUE returns from the enclosing function; a failed parse ends this
    // helper but not the test. Slot 1 goes with channel 1, the AI1 of the documents.
    void modeCheck(const char* xml)
    {
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(xml));
        board.board().getModeCheckSlotsA().set(1, document);
    }

    qn_testing::FrontEndUpdaterBoard board;
    ExcitationCalculator iepe {kMilliampere, "AI_IEPEExcCur", "IEPEExcCur"};
    ExcitationCalculator bridgeShunt {0x21006, "AI_BridgeShunt", "BridgeShunt"};
};

// The two DACs by mode and input type, with the calibration of hsmulti_calibration.h.
TEST_F(HsMultiExcitation, DacValuesByModeAndInputType)
{
    // The voltage DAC takes 2000 codes per volt; the current DAC takes 500 per mA under tag 0,
    // 2000 under tag 1, and 1000 for the IEPE 4 mA row. At 10 V the current is the power ceiling,
    // 650 / 10 = 65 mA, code 32500. CAN gets 24 V and 20 mA although the record says 1 V, and the
    // TEDS scan gets 3 V and 100 mA despite the stored 4 mA. The bridge's 50 mA would allow 13 V
    // and so gets the 10 V step.
    const struct {
        const char* what;
        uint32_t mode, inputType;
        float excitation;
        uint32_t unit;
        float volts;
        uint32_t voltageCode;
        float amperes;
        uint32_t currentCode, tag;
        int result;
    } cases[] = {
        {"10 V", 1, 4, 10.0F, kVolt, 10.0F, 20000, 0.065F, 32500, 0, 0},
        {"CAN", 12, 2, 1.0F, kVolt, 24.0F, 48000, 0.02F, 40000, 1, 0},
        {"IEPE 4 mA", 4, 2, 4.0F, kMilliampere, 0.0F, 0, 0.004F, 4000, 0, 0},
        {"IEPE TEDS scan", 4, 40, 4.0F, kMilliampere, 3.0F, 6000, 0.1F, 50000, 0, 0},
        {"IEPE Short", 4, 0, 4.0F, kMilliampere, 0.0F, 0, 0.0F, 0, 0, ERR_INTERNAL_ERROR},
        {"RTD 1 mA", 3, 4, 1.0F, kMilliampere, 15.0F, 30000, 0.001F, 2000, 1, 0},
        {"Bridge 50 mA", 5, 5, 50.0F, kMilliampere, 10.0F, 20000, 0.05F, 25000, 0, 0},
        {"no excitation", 1, 4, 0.0F, 0xFFFF0000u, 0.0F, 0, 0.0F, 0, 0, ERR_INTERNAL_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        channel().Mode = c.mode;
        channel().InputType = c.inputType;
        hsmulti_test::setExcitation(channel(), c.excitation, c.unit);
        // Fresh for each row, so a failed row's zeros cannot be confused with values left from the
        // row before.
        ExcitationDacs out;
        EXPECT_EQ(dacs(out), c.result);
        EXPECT_EQ(out.voltage.dac, c.voltageCode);
        EXPECT_EQ(out.current.dac, c.currentCode);
        EXPECT_EQ(out.currentTag, c.tag);
        if (c.result == 0) {
            EXPECT_EQ(out.voltage.value.unit, kVolt);
            EXPECT_NEAR(out.voltage.value.value, c.volts, 1e-5);
            EXPECT_EQ(out.current.value.unit, kAmpere);
            EXPECT_NEAR(out.current.value.value, c.amperes, 1e-6);
        }
    }
}

// A bridge shunt emulated by a current of 2h / Rb x e (h the target in V/V, e the excitation):
// 1 mV/V on 350 Ohm at 5 V is 28.57 uA, DAC code 114 at 4 per uA.
TEST_F(HsMultiExcitation, BridgeShuntCurrent)
{
    channel().Mode = 5;
    channel().InputType = 9;
    channel().shunttype = 0;
    channel().bridgeres = 350.0F;
    channel().ShuntTarget = {1.0F, kRatio};
    hsmulti_test::setExcitation(channel(), 5.0F, kVolt);
    // A start value that no step expects, so the first check also shows that the code is written.
    uint16_t code = 0xFFFF;
    EXPECT_EQ(shunt(code), 0);
    EXPECT_EQ(code, static_cast<uint16_t>(2.0 * 0.001 / 350.0 * 5.0 * 1e6 * 4.0));

    // Twice the completion voltage the mode check measured stands for the excitation.
    modeCheck("<Result><Check Target='AI1' Type='Mode Check'><ID0 Device='CompletionVoltage' Passed='True'>"
              "<CompletionVoltage RawMeas='2400 mV'/></ID0></Check></Result>");
    EXPECT_EQ(shunt(code), 0);
    // 2 x 2400 mV = 4.8 V gives 27.43 uA; times 4 is 109.7, and the cast drops the fraction to
    // 109.
    EXPECT_EQ(code, static_cast<uint16_t>(2.0 * 0.001 / 350.0 * 4.8 * 1e6 * 4.0));

    // Three results that do not count: a check not passed, one for another channel, and a reading
    // in mA. Each time the stored 5 V is used again, without an error.
    for (const char* unused : {"<Result><Check Target='AI1' Type='Mode Check'><ID0 Device='CompletionVoltage' "
                               "Passed='False'><CompletionVoltage RawMeas='2.4 V'/></ID0></Check></Result>",
                               "<Result><Check Target='AI2' Type='Mode Check'><ID0 Device='CompletionVoltage' "
                               "Passed='True'><CompletionVoltage RawMeas='2.4 V'/></ID0></Check></Result>",
                               "<Result><Check Target='AI1' Type='Mode Check'><ID0 Device='CompletionVoltage' "
                               "Passed='True'><CompletionVoltage RawMeas='2.4 mA'/></ID0></Check></Result>"}) {
        SCOPED_TRACE(unused);
        modeCheck(unused);
        EXPECT_EQ(shunt(code), 0);
        EXPECT_EQ(code, 114);
    }

    // An external shunt needs no emulating current, so code 0 is a success here.
    channel().shunttype = 1; // External
    EXPECT_EQ(shunt(code), 0);
    EXPECT_EQ(code, 0);

    channel().shunttype = 0;
    channel().bridgeres = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(shunt(code), 0) << "no shunt current is no error";
    EXPECT_EQ(code, 0);

    // The resistance is made valid again first, so that the 0 can only come from the mode.
    channel().bridgeres = 350.0F;
    channel().Mode = 1;
    EXPECT_EQ(shunt(code), 0);
    EXPECT_EQ(code, 0) << "only Bridge channels";
}

} // namespace hsmulti_excitation_test
