/*
 * Pins the 47XX analog-output tables to literal values: codec image, chip addresses, register
 * offsets and word codes. The tests need no board or bus, since they call the tables' constants
 * and address functions directly. The last one also goes through the analog dictionary, tying the
 * two sources of codes together.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"

#include <gtest/gtest.h>

namespace ao_47xx_tables_test {

using namespace qorin_47xx_ao;

TEST(Ao47xxTables, CodecImageAndChipAddresses)
{
    // Fatal on a mismatch, because the checks below index up to element 12.
    ASSERT_EQ(kAk4452Image.size(), 13U);
    EXPECT_EQ(kAk4452Image[0], 0x0C);
    EXPECT_EQ(kAk4452Image[1], 0x22);
    EXPECT_EQ(kAk4452Image[3], 0xFF);
    EXPECT_EQ(kAk4452Image[10], 0x0D);
    EXPECT_EQ(kAk4452Image[12], 0x00);
    EXPECT_EQ(kAk4452Run, 0x0D);
    EXPECT_EQ(kFirstMux, 0xE0);
    EXPECT_EQ(kSecondMux, 0xE2);
    EXPECT_EQ(kTca6408, 0x40);
    EXPECT_EQ(kAk4452, 0x20);
}

TEST(Ao47xxTables, RegisterMapSamples)
{
    // The indexed samples use a channel or stage other than 0, so a wrong step between registers
    // shows as well as a wrong base: DAC multiplexers 3 and 4 lie at 0x310 and 0x314, 4 bytes
    // apart. The last four rows are single registers without an index.
    const struct {
        uint32_t offset;
        uint32_t expected;
    } rows[] = {
        {rangeAdjustOffsetRegister(7), 0x1B8},   {rangeAdjustGainRegister(1), 0x18C},
        {dacMultiplexerRegister(3), 0x310},      {dacMultiplexerRegister(4), 0x314},
        {sourceSelectionRegister(7), 0x51C},     {constValueRegister(7), 0x53C},
        {rmsAvgRegister(2), 0x548},              {coefficientRegister(8), 0x620},
        {phaseIncrementLowRegister(1), 0x804},   {phaseOffsetLowRegister(1), 0x844},
        {phaseIncrementHighRegister(7), 0x89C},  {phaseOffsetHighRegister(7), 0x8DC},
        {generatorGainRegister(2), 0x988},       {generatorOffsetRegister(2), 0x9C8},
        {patternLengthRegister(3), 0xA0C},       {patternBaseRegister(3), 0xA2C},
        {kGeneratorHoldRegister, 0xAE8},         {kGeometryRegister, 0xAF0},
        {kGeneratorSelectRegister, 0xAF8},       {kCoefficientControlRegister, 0x680},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.offset, row.expected);
    EXPECT_EQ(kIirStageRegisters.back(), 0x230U);
}

// The codes the updater compares with are those the channel setters store.
TEST(Ao47xxTables, WordCodesAgreeWithTheAnalogDictionary)
{
    // A name is looked up within its kind: PATTERN0 is checked as a source channel, PATTERN3 as a
    // wave form.
    const struct {
        const char* name;
        int32_t kind;
        uint32_t code;
    } rows[] = {
        {"MonitorOutput", kAiKindMode, kMonitorOutput},
        {"ConstOutput", kAiKindMode, kConstOutput},
        {"FunctionGenerator", kAiKindMode, kFunctionGenerator},
        {"StreamOutput", kAiKindMode, kStreamOutput},
        {"ChannelSum", kAiKindMode, kChannelSum},
        {"ModeOff", kAiKindMode, kModeOff},
        {"HighResolution", kOutputModeKind, kHighResolution},
        {"CONST0", kSourceChannelKind, kFirstConst},
        {"PATTERN0", kSourceChannelKind, kFirstPattern},
        {"ZERO", kSourceChannelKind, kZero},
        {"Mult", kMathOperationKind, kMult},
        {"RMS", kOutputValueTypeKind, kRms},
        {"Fixed", kWindowTypeKind, kFixed},
        {"Triangle", kWaveFormKind, kTriangle},
        {"PATTERN3", kWaveFormKind, kPattern3},
    };
    // The dictionary's answer is cast to unsigned to match the code's type; the name identifies
    // the failing row.
    for (const auto& row : rows)
        EXPECT_EQ(static_cast<uint32_t>(GetAIEnumValue(row.name, row.kind)), row.code) << row.name;
}

} // namespace ao_47xx_tables_test
