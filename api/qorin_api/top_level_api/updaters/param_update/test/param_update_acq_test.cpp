/*
 * Checks how signal routes and related settings become register values, from single fields up to
 * whole passes over a board's registers. The field tests call the conversions directly, the table
 * test checks where a board type's fields sit, and the updater tests set routes on board 0 and
 * look at the writes logged by a fake device. A group pass writes whole registers with 0 where no
 * field is defined, while a pass for one signal keeps the other bits as read. Disabled trigger
 * lines go out over I2C.
 */
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq.h"

#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace param_update_acq_test {

using param_update_test::UpdaterBoard;
using u32s = std::vector<uint32_t>;


// In the line field and the control word, kLow and kHigh are one level code, 0x0C, told apart by
// the inversion bit, so inverting one gives the field of the other.
static constexpr uint32_t kLow = 240;
static constexpr uint32_t kHigh = 241;
static constexpr uint32_t kDisable = 255;
static constexpr uint32_t kExtClk = 48;

class ParamUpdateAcq_Test : public ::testing::Test, public UpdaterBoard {
protected:
    ParamUpdateAcq_Test()
    {
        // Every route starts on a source with a code, so that only what a case sets shows.
        for (SigRouteEntry& route : acq().SigRoute)
            route.Source = 0;
    }
    SigRouteEntry& route(size_t index) { return acq().SigRoute[index]; }
};

static uint32_t lineValue(uint32_t source, uint8_t inverted)
{
    RouteParams params;
    params.Source = static_cast<int32_t>(source);
    params.Inverted = inverted;
    // A value no case expects, so an output left unwritten shows.
    uint32_t value = 0xDEAD;
    EXPECT_EQ(lineFieldFromRoute(params, &value), 0);
    return value;
}


TEST(ParamUpdateAcqFields, LineAndClockFieldsCarryEnableAndInversionBits)
{
    struct Case {
        uint32_t source;
        uint8_t inverted;
        uint32_t line;
    };
    // The code stands in the low bits, bit 5 enables, bit 6 inverts and bit 7 is set for sources
    // other than the two fixed levels: source 3 gives 0x80 + 0x20 + 3 = 0xA3. A disabled line
    // lacks bit 5 but keeps bit 7 and the inversion bit; 0x7FFFFC00 gives the same pattern as
    // kDisable.
    const Case lines[] = {
        {kDisable, 0, 0x80}, {kDisable, 1, 0xC0}, {kLow, 0, 0x2C},  {kLow, 1, 0x6C},
        {kHigh, 0, 0x6C},    {kHigh, 1, 0x2C},    {3, 0, 0xA3},      {0x7FFFFC00, 1, 0xC0},
    };
    for (const Case& c : lines) {
        SCOPED_TRACE(testing::Message() << c.source << "/" << int {c.inverted});
        EXPECT_EQ(lineValue(c.source, c.inverted), c.line);
    }

    struct ClockCase {
        uint32_t source;
        uint8_t inverted;
        int32_t glitch;
        uint32_t field;
    };
    // Here bit 5 inverts and bit 6 is the glitch filter: the external clock has code 0x18, so 0x38
    // inverted and 0x58 filtered. The fixed level has the opposite polarity to the line field: low
    // carries the inversion bit, and inverted low is the bare 0x0C.
    const ClockCase clocks[] = {
        {kExtClk, 1, 0, 0x38}, {kExtClk, 0, 1, 0x58}, {kLow, 0, 0, 0x2C}, {kLow, 1, 0, 0x0C}, {13, 0, 0, 0x0D},
    };
    for (const ClockCase& c : clocks) {
        SCOPED_TRACE(testing::Message() << c.source << "/" << int {c.inverted} << "/" << c.glitch);
        RouteParams params;
        params.Source = static_cast<int32_t>(c.source);
        params.Inverted = c.inverted;
        params.GlitchFilt = c.glitch;
        uint32_t value = 0;
        EXPECT_EQ(clockFieldFromRoute(params, &value), 0);
        EXPECT_EQ(value, c.field);
    }

    RouteParams unknown;
    unknown.Source = 28; // ExtSync10 has no multiplexer code
    // The three conversions leave the output alone on an error, so the 7 must outlast all of them.
    uint32_t untouched = 7;
    EXPECT_EQ(clockFieldFromRoute(unknown, &untouched), ERR_INTERNAL_ERROR);
    EXPECT_EQ(intSigControlFromSetting(unknown, &untouched), ERR_INTERNAL_ERROR);
    EXPECT_EQ(freqOutSourceFromSetting(unknown, &untouched), ERR_INTERNAL_ERROR);
    EXPECT_EQ(untouched, 7U);
}

TEST(ParamUpdateAcqFields, InternalSignalControlWord)
{
    struct Case {
        uint32_t source;
        uint8_t inverted;
        uint32_t word;
    };
    // The divider is cut to 24 bits, 0x1234567 to 0x234567, and the source goes to the top byte:
    // 0x80 + 0x18 = 0x98 for the external clock, 0xD8 with the inversion bit 0x40. A disabled
    // source leaves that byte 0 even when inverted.
    const Case cases[] = {
        {kDisable, 1, 0x00234567}, {kHigh, 0, 0x4C234567}, {kHigh, 1, 0x0C234567},
        {kLow, 1, 0x4C234567},     {kExtClk, 0, 0x98234567}, {kExtClk, 1, 0xD8234567},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << "/" << int {c.inverted});
        RouteParams params;
        params.Source = static_cast<int32_t>(c.source);
        params.Inverted = c.inverted;
        params.Divider = 0x1234567;
        uint32_t value = 0;
        EXPECT_EQ(intSigControlFromSetting(params, &value), 0);
        EXPECT_EQ(value, c.word);
    }
}

TEST(ParamUpdateAcqTables, CountsAndSampledRowsPerBoardType)
{
    // One row expected at a fixed position, so inserting or moving table rows shifts the indices
    // below.
    struct Sample {
        size_t index;
        uint32_t group;
        uint32_t signal;
        uint32_t offset;
        uint8_t shift;
        uint32_t mask;
        int32_t kind;
    };
    struct Case {
        QorinBoardType type;
        size_t count;
        std::vector<Sample> samples;
    };
    // The mask is given in place and the shift is its lowest bit: shift 16 with mask 0x7F0000 is a
    // field in bits 16-22. A signal may have several rows, as 0xD1 does with registers 0x20 and
    // 0x39C.
    const Case cases[] = {
        {TAT_CTRL,
         19,
         {{0, SIGROUTE_GROUP_MUX, 0x40, 0x30, 0, 0xFF, 1},
          {15, SIGROUTE_GROUP_MUX, 0x4F, 0x3C, 24, 0xFF000000, 1},
          {16, SIGROUTE_GROUP_ACQ, 0x32, 0x78, 16, 0x7F0000, 1}}},
        {TAT_CTRL_V2,
         27,
         {{8, SIGROUTE_GROUP_MUX, 0x50, 0x38, 0, 0xFF, 1},
          {10, SIGROUTE_GROUP_MUX, 0x57, 0x3C, 24, 0xFF000000, 1},
          {15, SIGROUTE_GROUP_SIGNAL, 0xD1, 0x20, 0, 0xFFFFFFFF, 4},
          {20, SIGROUTE_GROUP_SIGNAL, 0xD1, 0x39C, 0, 0xFFFFFFFF, 4},
          {26, SIGROUTE_GROUP_SIGNAL, 0xD2, 0x3BC, 0, 0xFFFFFFFF, 4}}},
        {TAT_CTRL_V2A, 27, {{13, SIGROUTE_GROUP_ACQ, 0x33, 0x78, 8, 0x7F00, 1}}},
        {TAT_PELTRA, 2, {{1, SIGROUTE_GROUP_ACQ, 0x34, 0x78, 0, 0x7F, 1}}},
        {TAT_8652_V,
         49,
         {{8, SIGROUTE_GROUP_MUX, 0x20, 0x48, 0, 0xFF, 1},
          {30, SIGROUTE_GROUP_MUX, 0xB0, 0x44, 8, 0xFF00, 1},
          {32, SIGROUTE_GROUP_SIGNAL, 0x35, 0xE0, 0, 0x3F, 1},
          {33, SIGROUTE_GROUP_SIGNAL, 0x35, 0x40B0, 0, 0x1, 1},
          {41, SIGROUTE_GROUP_MUX, 0xA3, 0xDC, 24, 0xFF000000, 3},
          {48, SIGROUTE_GROUP_SIGNAL, 0xC2, 0x2C, 0, 0xFFFFFFFF, 2}}},
    };
    AcqStoredSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(boardTypeToString(c.type));
        const std::vector<RegisterFieldEntry> table = buildRegisterFieldTable(c.type, &settings);
        ASSERT_EQ(table.size(), c.count);
        for (const Sample& s : c.samples) {
            SCOPED_TRACE(s.index);
            const RegisterFieldEntry& e = table.at(s.index);
            EXPECT_EQ(e.group, s.group);
            EXPECT_EQ(e.signal, s.signal);
            EXPECT_EQ(e.offset, s.offset);
            EXPECT_EQ(e.shift, s.shift);
            EXPECT_EQ(e.mask, s.mask);
            EXPECT_EQ(e.kind, s.kind);
        }
        // The group path relies on the fields of one register standing together.
        std::vector<uint32_t> seen;
        for (size_t i = 0; i < table.size(); ++i) {
            // A row with the offset of the row before belongs to the same run. An offset is noted
            // when its run starts, so the order 0x30, 0x34, 0x30 fails at the third row.
            if (i > 0 && table[i].offset == table[i - 1].offset)
                continue;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), table[i].offset), 0) << std::hex << table[i].offset;
            seen.push_back(table[i].offset);
        }
    }
    EXPECT_EQ(TriggerMuxMinVersionTable().size(), 14U);
    // The trigger multiplexer test steps over this limit with versions 0x2F and 0x30.
    EXPECT_STREQ(TriggerMuxMinVersionTable()[6].name, "qorin-can");
    EXPECT_EQ(TriggerMuxMinVersionTable()[6].minVersion, 0x30U);
    EXPECT_EQ(TriggerMuxMinVersionTable()[13].minVersion, 0x10U);
}

TEST_F(ParamUpdateAcq_Test, GroupPassWritesOnlySelectedFieldsAndZeroElsewhere)
{
    describe("TAT_CTRL_V2");
    device.preset(1, 0x38, 0xFFFFFFFF);
    route(kSigRouteSyncOut + 0).Source = kHigh;
    // AcqStart sits in register 0x78 of another group: this pass must not write it, while the
    // acquisition pass further down puts it there as 5 << 8 = 0x500.
    route(kSigRouteAcqStart).Source = 5;
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(SIGROUTE_GROUP_MUX), 0);
    EXPECT_EQ(writesTo(0x38), u32s {0x6C}) << "bytes 1-3 have no entry: written as 0";
    // Source 0 gives the line byte 0xA0, code 0 with bits 5 and 7, in both fields of the register.
    EXPECT_EQ(writesTo(0x3C), u32s {0xA000A000}) << "SYNC_OUT5 in byte 1, SYNC_OUT7 in byte 3";
    EXPECT_TRUE(writesTo(0x78).empty()) << "the acquisition group was not asked for";
    EXPECT_TRUE(writesTo(0x380).empty());

    describe("TAT_PELTRA");
    device.clearLog();
    device.preset(1, 0x78, 0xFFFFFFFF);
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(SIGROUTE_GROUP_ACQ), 0);
    EXPECT_EQ(writesTo(0x78), u32s {0x500}) << "AcqStart code 5 in bits 8-14, the rest 0";
}

TEST_F(ParamUpdateAcq_Test, FailedGroupWriteIsReportedAndLaterRegistersStillWritten)
{
    describe("TAT_UNKNOWN");
    record().m_base_model = 0x40000000; // no trigger multiplexer
    device.failWrites(1, 0x30);
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(SIGROUTE_GROUP_MUX), ERR_INTERNAL_ERROR);
    // A refused write is not logged, so 0x30 is missing from the list.
    const u32s offsets = writtenOffsets();
    EXPECT_EQ(offsets, (u32s {0x34, 0x48, 0x4C, 0x38, 0x3C, 0x40, 0x44, 0xD8, 0xDC}));
}

TEST_F(ParamUpdateAcq_Test, SignalPassReadModifyWritesItsRegisters)
{
    describe("TAT_8652_V");
    // IRIG_IO disabled and inverted: line byte 0xC0, cut to the six bits of register 0xE0.
    route(kSigRouteIrigIo) = {kDisable, 1, 0};
    device.preset(1, 0xE0, 0xFFFFFFFF);
    device.preset(1, 0x40B0, 0xFFFFFFFF);
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(sigroute::kIrigIo), 0);
    EXPECT_EQ(writesTo(0xE0), u32s {0xFFFFFFC0}) << "bits 6-31 as read";
    EXPECT_EQ(writesTo(0x40B0), u32s {0xFFFFFFFE}) << "disabled: bit 0 clear";

    IntSigEntry& sig = acq().IntSig[0];
    sig.Source = kDisable;
    sig.Divider = 0x1234567;
    // Cut to 24 bits like the divider: the top byte 0xAB is lost and 0x00CDEF12 is written.
    sig.DivHigh = 0xABCDEF12;
    sig.StartSync = 1;
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(sigroute::kIntSig0), 0);
    EXPECT_EQ(writesTo(0x20), u32s {0x00234567});
    EXPECT_EQ(writesTo(0x28), u32s {0x00CDEF12});
    EXPECT_TRUE(device.i2cBytes.empty()) << "no trigger line";
}

TEST_F(ParamUpdateAcq_Test, FrequencyOutputRegistersOfTheChassisControllerV2)
{
    describe("TAT_CTRL_V2");
    FreqOutEntry& out = acq().FreqOut[0];
    // The external clock has code 24, which goes to the top byte of 0x20. A divider of 0 gets no
    // special treatment: the register takes divider - 1, which wraps to 0xFFFFFFFF.
    out = {kExtClk, 0, 0, 7, 8, 9, 1};
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(sigroute::kFreqOut0), 0);
    EXPECT_EQ(writtenOffsets(), (u32s {0x20, 0x380, 0x384, 0x388, 0x38C, 0x39C}));
    EXPECT_EQ(writesTo(0x20), u32s {24U << 24});
    EXPECT_EQ(writesTo(0x380), u32s {0xFFFFFFFF}) << "Divider 0 minus 1";
    EXPECT_EQ(writesTo(0x39C), u32s {5});
}

TEST_F(ParamUpdateAcq_Test, SourceWithoutCodeIsComposedAsZeroAndStillWritten)
{
    describe("TAT_UNKNOWN");
    // The conversion refuses this source, yet the pass returns 0 and writes: the field becomes 0
    // and bits 24-31 stay as read.
    route(kSigRouteAcqClk).Source = 28; // ExtSync10: no code
    device.preset(1, 0x78, 0xFF000000);
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(sigroute::kAcqClk), 0);
    EXPECT_EQ(writesTo(0x78), u32s {0xFF000000});

    device.failReads(1, 0x78);
    device.clearLog();
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(sigroute::kAcqClk), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(device.writes().empty()) << "an unreadable register is not written";
}

TEST_F(ParamUpdateAcq_Test, TriggerMuxSendsTheDisableMaskUnlessTheBoardPredatesIt)
{
    describe("TAT_PELTRA", "QORIN-CAN"); // no TRIG entries in its table
    route(kSigRouteTrig + 1).Source = kDisable;
    route(kSigRouteTrig + 6).Source = kDisable;
    // One below the 0x30 that the version table asks of this board, whose name matches despite its
    // upper case. The update then sends nothing and returns 0.
    record().m_base_version = 0x2F;
    EXPECT_EQ(ParamUpdateAcq(0).updateRegisters(0U), 0) << "a TRIG line with no table entry";
    EXPECT_TRUE(device.i2cBytes.empty());
    EXPECT_TRUE(device.writes().empty());

    record().m_base_version = 0x30;
    EXPECT_EQ(ParamUpdateAcq(0).updateTriggerMux(), 0);
    EXPECT_EQ(device.i2cBytes, (std::vector<uint8_t> {0x78, 0x01, 0x42}));
    EXPECT_EQ(writesTo(0x50), u32s {0x4000000}) << "the common I2C channel first";

    device.i2cBytes.clear();
    // For this model nothing is sent either, although the version is high enough.
    record().m_base_model = static_cast<int32_t>(0x8200000C);
    EXPECT_EQ(ParamUpdateAcq(0).updateTriggerMux(), 0);
    EXPECT_TRUE(device.i2cBytes.empty());
}

TEST_F(ParamUpdateAcq_Test, TriggerMuxGivesUpAfterOneHundredAttempts)
{
    describe("TAT_8652_V");
    // Failures within the limit are made good by repeating; the log then holds a single transfer
    // of three bytes.
    device.failingI2cWrites = 99;
    EXPECT_EQ(ParamUpdateAcq(0).updateTriggerMux(), 0) << "the hundredth attempt succeeds";
    EXPECT_EQ(device.i2cBytes.size(), 3U);

    // More failures than attempts allowed, so the counter, reset first, shows the limit itself.
    device.failingI2cWrites = 1000;
    device.failedI2cWrites = 0;
    EXPECT_EQ(ParamUpdateAcq(0).updateTriggerMux(), ERR_SET_VALUE);
    EXPECT_EQ(device.failedI2cWrites, 100);

    device.failWrites(1, 0x50);
    // I2C writes would still fail at this point, so a counter that stays 0 shows that none was
    // tried.
    device.failedI2cWrites = 0;
    EXPECT_EQ(ParamUpdateAcq(0).updateTriggerMux(), ERR_SET_VALUE) << "channel select refused";
    EXPECT_EQ(device.failedI2cWrites, 0) << "no byte after a failed channel select";
}

TEST_F(ParamUpdateAcq_Test, ChassisControllerHookWritesTheClockSelection)
{
    describe("TAT_CTRL");
    for (uint32_t select = 0; select < 4; ++select) {
        SCOPED_TRACE(select);
        // Bits 8-11 start clear and the rest set, so the result shows both the field and its
        // untouched surroundings: select 3 gives 0xFFFFF3FF.
        device.preset(1, 0x44, 0xFFFFF0FF);
        acq().AcqProp.ClockSelect = select;
        EXPECT_EQ(ParamUpdateAcq(0).runBoardTypeSpecificHook(), 0);
        EXPECT_EQ(device.value(1, 0x44), 0xFFFFF0FFU | (select << 8));
    }
    device.clearLog();
    acq().AcqProp.ClockSelect = 5;
    EXPECT_EQ(ParamUpdateAcq(0).runBoardTypeSpecificHook(), ERR_INTERNAL_ERROR);
    // A valid selection again, so that the failed read is what causes the error.
    acq().AcqProp.ClockSelect = 1;
    device.failReads(1, 0x44);
    EXPECT_EQ(ParamUpdateAcq(0).runBoardTypeSpecificHook(), ERR_GET_VALUE);
    EXPECT_TRUE(device.writes().empty());

    describe("TAT_CTRL_V2");
    EXPECT_EQ(ParamUpdateAcq(0).runBoardTypeSpecificHook(), 0) << "other types have no hook work";
    EXPECT_TRUE(device.writes().empty());
}

} // namespace param_update_acq_test
