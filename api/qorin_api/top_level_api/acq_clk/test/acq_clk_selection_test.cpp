/*
 * Checks how the property document decides which clock path and data path class a board gets, and
 * which register bits and addresses the clock paths claim. The factory tests write a name into the
 * board's updater settings, create the path and compare its exact run-time type; a name that does
 * not match gives a null pointer, a missing board manager an exception. The remaining tests need
 * no board: they query the mode masks and the skipper register lists as plain values.
 */
#include "qorin_api/top_level_api/acq_clk/acq_clk_direct_division.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_legacy.h"
#include "qorin_api/top_level_api/acq_clk/acq_path.h"
#include "qorin_api/top_level_api/acq_clk/test/acq_clk_test_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeindex>
#include <typeinfo>

namespace acq_clk_selection_test {

using namespace acq_clk;
using acq_clk_test::ClockPathBoard;

namespace {

struct SelectionCase {
    const char* text;
    // A type_index, unlike a type_info, can be copied into the table.
    std::type_index type;
};

template <class T>
std::type_index typeOf()
{
    return std::type_index(typeid(T));
}

TEST(AcqClkSelection_Factory, MapsEveryNameCaseInsensitivelyToItsExactClass)
{
    // Two entries vary the spelling: one is upper case throughout, the other has surrounding
    // blanks and a line break, which must not count.
    const SelectionCase cases[] = {
        {"AcqClkPath_No_Clock", typeOf<AcqClkPathNoClock>()},
        {"AcqClkPath_Legacy_Gen1", typeOf<AcqClkPathLegacyGen1>()},
        {"AcqClkPath_Legacy_Gen1_HV", typeOf<AcqClkPathLegacyGen1HV>()},
        {"ACQCLKPATH_LEGACY_GEN2", typeOf<AcqClkPathLegacyGen2>()},
        {"AcqClkPath_Legacy_Gen2_Multi", typeOf<AcqClkPathLegacyGen2Multi>()},
        {"  acqclkpath_legacy_gen2_skipper\n", typeOf<AcqClkPathLegacyGen2Skipper>()},
        {"AcqClkPath_Direct_Division", typeOf<AcqClkPathDirectDivision>()},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.text);
        ClockPathBoard fixture;
        fixture.selectUpdater("AcqClkPathType", c.text);
        const auto path = createAcqClkPath(0);
        ASSERT_NE(path, nullptr);
        // typeid on the referenced object gives its run-time class, so a plain Gen2 path in place
        // of a Gen2 Skipper would fail although both share a base.
        const auto& created = *path;
        EXPECT_EQ(std::type_index(typeid(created)), c.type);
    }
}

TEST(AcqClkSelection_Factory, NoPathForEmptyUnknownOrMissingSelection)
{
    // The last name has a blank where the underscore belongs: inner blanks are not ignored, and
    // the leading Gen1 name is not accepted as a prefix match.
    for (const char* text : {"", "AcqClkPath_Legacy_Gen3", "AcqClkPath_Legacy_Gen1 HV"}) {
        SCOPED_TRACE(text);
        ClockPathBoard fixture;
        fixture.selectUpdater("AcqClkPathType", text);
        EXPECT_EQ(createAcqClkPath(0), nullptr);
    }
    ClockPathBoard fixture;
    EXPECT_EQ(createAcqClkPath(0), nullptr); // no property document
    fixture.selectUpdater("AcqDataPathType", "AcqDataPath_Legacy"); // "Updater" without the key
    EXPECT_EQ(createAcqClkPath(0), nullptr);
}

TEST(AcqClkSelection_Factory, WithoutBoardManagerThrows)
{
    // No fixture exists here, so the singleton behind the factory is absent; that is an exception,
    // not a null pointer as for an unknown name.
    try {
        (void)createAcqClkPath(0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
}

TEST(AcqClkSelection_DataPath, SelectsByNameCaseInsensitively)
{
    ClockPathBoard fixture;
    fixture.selectUpdater("AcqDataPathType", " acqdatapath_peltra ");
    auto path = acq_path::createAcqPath(0);
    ASSERT_NE(path, nullptr);
    const auto& peltra = *path;
    EXPECT_EQ(std::type_index(typeid(peltra)), typeOf<acq_path::AcqPathPeltra>());

    fixture.selectUpdater("AcqDataPathType", "AcqDataPath_Legacy");
    path = acq_path::createAcqPath(0);
    ASSERT_NE(path, nullptr);
    const auto& legacy = *path;
    EXPECT_EQ(std::type_index(typeid(legacy)), typeOf<acq_path::AcqPathLegacy>());
    // Selecting the legacy data path means an update that succeeds without touching a register.
    EXPECT_EQ(path->updateAcqDataPath(), 0);
    EXPECT_TRUE(fixture.registers.writes().empty());

    fixture.selectUpdater("AcqDataPathType", "AcqDataPath_Avalon");
    EXPECT_EQ(acq_path::createAcqPath(0), nullptr);
}

// The ADC-mode bits a path sets must lie inside the mask it claims, or the acquisition
// updater's read-modify-write of 0x7C would overwrite them.
TEST(AcqClkSelection_AdcModeMask, EveryModeBitPatternLiesInsideItsMask)
{
    AcqClkPathLegacyGen1 gen1(0);
    AcqClkPathLegacyGen1HV gen1hv(0);
    AcqClkPathLegacyGen2 gen2(0);
    AcqClkPathLegacyGen2Multi multi(0);
    AcqClkPathLegacyGen2Skipper skipper(0);
    struct Row {
        AcqClkPathLegacyBase* path;
        uint32_t mask;
        int modes; // modes with bits of their own
    };
    // Bits are mode * 4: the last of 3 modes gives 2 * 4 = 0x08 inside 0x0C, the last of 7 gives 6
    // * 4 = 0x18 inside 0x1C. The loop also asks for -1 and for modes past the end, which must
    // give 0.
    const Row rows[] = {{&gen1, 0x0C, 3}, {&gen1hv, 0x0C, 3}, {&gen2, 0x1C, 6}, {&multi, 0x0C, 3}, {&skipper, 0x1C, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(typeid(*row.path).name());
        EXPECT_EQ(row.path->getAdcConModeMask(), row.mask);
        for (int mode = -1; mode <= 8; ++mode) {
            const uint32_t bits = row.path->getAdcConModeBits(mode);
            EXPECT_EQ(bits & ~row.mask, 0u) << mode;
            EXPECT_EQ(bits, mode >= 0 && mode < row.modes ? static_cast<uint32_t>(mode) * 4 : 0u) << mode;
        }
    }
    // With a mask of 0 these paths claim no bits of the mode register.
    EXPECT_EQ(AcqClkPathDirectDivision(0).getAdcConModeMask(), 0u);
    EXPECT_EQ(AcqClkPathNoClock(0).getAdcConModeMask(), 0u);
}

// The two register lists differ: the direct-division path counts the controller types 14, 15
// and 20-22 among the 0xFC boards, the legacy paths do not.
TEST(AcqClkSelection_SkipperRegister, LegacyAndDirectDivisionListsPerBoardType)
{
    // Both lists are indexed by the numeric board type, 0 to 22. They agree on 0xFC for types 2 to
    // 4 and 16 to 19; a new type needs an entry in each.
    const uint32_t legacy[23] = {0x144, 0x144, 0xFC,  0xFC,  0xFC,  0x144, 0x144, 0x144, 0x144, 0x144, 0x144, 0x144,
                                 0x144, 0x144, 0x144, 0x144, 0xFC,  0xFC,  0xFC,  0xFC,  0x144, 0x144, 0x144};
    const uint32_t direct[23] = {0x144, 0x144, 0xFC,  0xFC,  0xFC,  0x144, 0x144, 0x144, 0x144, 0x144, 0x144, 0x144,
                                 0x144, 0x144, 0xFC,  0xFC,  0xFC,  0xFC,  0xFC,  0xFC,  0xFC,  0xFC,  0xFC};
    for (int type = 0; type < 23; ++type) {
        EXPECT_EQ(legacySkipperRegister(static_cast<QorinBoardType>(type)), legacy[type]) << type;
        EXPECT_EQ(directSkipperRegister(static_cast<QorinBoardType>(type)), direct[type]) << type;
    }
}

} // namespace

} // namespace acq_clk_selection_test
