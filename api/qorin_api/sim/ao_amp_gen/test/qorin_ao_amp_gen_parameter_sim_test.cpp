/*
 * Drives the amplitude generator's simulator through register writes on BAR 1 of board 0 and
 * checks what it recorded, either in its containers or as exported XML. The table's size comes
 * from the configuration, so a test that wants a given layout at opening calls configure() before
 * setUpBoards(). Resetting the board and installing its hooks again stands for a second opening. A
 * position or channel register has to be written before the data words that belong to it, since
 * data words without one are dropped.
 */
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/sim/test/sim_test_fixture.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace ao_amp_gen_test {

using sim::QorinAOAmpGenParameterSim;

constexpr uint32_t tableData = 0x900;
constexpr uint32_t parameterData = 0x904;
constexpr uint32_t generatorParameters = 0xAF0;

class QorinAOAmpGenParameterSimTest : public sim_test::SimSystemTest {
protected:
    // configure() changes the shared configuration instance, so it is released here to keep one
    // test's geometry out of the next; the default geometry test depends on that.
    void TearDown() override { QorinConfig::release(); }

    // Takes text because the configuration is set by strings. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void configure(const std::string& lutLength, const std::string& phaseWidth)
    {
        ASSERT_EQ(QorinConfig::instance().setValue("qorin_47xx_ao/fgen_lut_length", lutLength), 1);
        ASSERT_EQ(QorinConfig::instance().setValue("qorin_47xx_ao/fgen_phase_width", phaseWidth), 1);
    }
    void write(uint32_t offset, uint32_t value) { EXPECT_EQ(system->registerWrite(0, 1, offset, value), ApiSuccess); }
    uint32_t read(uint32_t offset) { return SimSystemTest::read(0, 1, offset); }
    QorinAOAmpGenParameterSim& ampGen() { return *system->getAOAmpGenSim(0); }
    // Exports into a fresh document and returns it without indentation or declaration, so that
    // tests can compare whole strings. It also checks that exportState() hands back the node it
    // was given.
    std::string report(unsigned channel, bool includeTable = false)
    {
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("AOAmpGenParameterSim");
        EXPECT_EQ(ampGen().exportState(node, channel, includeTable), node);
        std::ostringstream text;
        doc.save(text, "", pugi::format_raw | pugi::format_no_declaration);
        return text.str();
    }
};

TEST_F(QorinAOAmpGenParameterSimTest, DefaultGeneratorParameters)
{
    setUpBoards({TAT_47XX_AO});
    // Phase width 48 is 0x30 in the top byte, and the table length 65536 is 0x10000 below it.
    EXPECT_EQ(read(generatorParameters), 0x30010000u);
    EXPECT_EQ(ampGen().lookUpTable().size(), 65536u);
}

TEST_F(QorinAOAmpGenParameterSimTest, ConfiguredGeneratorParametersSizeTheTable)
{
    configure("1024", "32");
    setUpBoards({TAT_47XX_AO});
    // 32 << 24 is 0x20000000, and 1024 adds 0x400.
    EXPECT_EQ(read(generatorParameters), 0x20000400u);
    EXPECT_EQ(ampGen().lookUpTable().size(), 1024u);

    // Read at every access; the table follows at the next opening.
    configure("16", "8");
    EXPECT_EQ(read(generatorParameters), 0x08000010u);
    system->resetBoard(0);
    system->installTypeSpecificHooks(0);
    EXPECT_EQ(ampGen().lookUpTable().size(), 16u);

    // An unmasked length runs into the phase width; the table takes the low 24 bits.
    configure("16777218", "1");
    // 16777218 is 0x1000002, whose bit 24 coincides with the 1 of the phase width, so the OR gives
    // 0x01000002 and the low 24 bits leave a length of 2.
    EXPECT_EQ(read(generatorParameters), 0x01000002u);
    system->resetBoard(0);
    system->installTypeSpecificHooks(0);
    EXPECT_EQ(ampGen().lookUpTable().size(), 2u);
}

// A load starts at a table position: the table it fills is laid out by the geometry the
// register answers then, which may have changed since the board opened.
TEST_F(QorinAOAmpGenParameterSimTest, ALoadFollowsTheGeometryOfItsTime)
{
    configure("8", "48");
    setUpBoards({TAT_47XX_AO});
    write(0x950, 6);
    write(tableData, 5);
    configure("16", "48");
    EXPECT_EQ(ampGen().lookUpTable().size(), 8u) << "until a load";
    // Writing the position lays the table out again with 16 entries before the data word arrives;
    // with the old 8 entries slot 10 would not exist. The 5 in slot 6 survives the growth.
    write(0x950, 10);
    write(tableData, 7);
    EXPECT_EQ(ampGen().lookUpTable(), (std::vector<uint32_t> {0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0, 0, 0}));
    configure("4", "48");
    // Shrinking to 4 entries drops slots 6 and 10 together with their values, so zeros remain.
    write(0x940, 3);
    EXPECT_EQ(ampGen().lookUpTable(), (std::vector<uint32_t> {0, 0, 0, 0}));
}

// At the key's edges the memory holds what its slots hold, no more: laid out smaller it gives
// back the room the larger layout took, and what it held below the new end stays.
TEST_F(QorinAOAmpGenParameterSimTest, TheMemoryHoldsWhatItsSlotsHold)
{
    configure("16777215", "48");
    setUpBoards({TAT_47XX_AO});
    EXPECT_EQ(ampGen().lookUpTable().size(), 0xFFFFFFu);
    EXPECT_EQ(ampGen().lookUpTable().capacity(), 0xFFFFFFu);
    write(0x950, 2);
    write(tableData, 5);
    // The sizes go down, down and up again, so that both giving back memory and growing from a
    // small layout are covered. Slot 2 lies below the smallest end, 4, and therefore has to keep
    // its 5 throughout.
    for (const uint32_t entries : {1024u, 4u, 4096u}) {
        configure(std::to_string(entries), "48");
        write(0x950, 3);
        EXPECT_EQ(ampGen().lookUpTable().size(), entries);
        EXPECT_EQ(ampGen().lookUpTable().capacity(), entries) << "no more room than the layout";
    }
    EXPECT_EQ(ampGen().lookUpTable()[2], 5u) << "kept below every end it was laid out by";
    EXPECT_EQ(ampGen().lookUpTable()[4095], 0u);
}

TEST_F(QorinAOAmpGenParameterSimTest, ParameterWordsFillTheSetInOrderAndWrap)
{
    setUpBoards({TAT_47XX_AO});
    write(parameterData, 0xDEAD);
    EXPECT_TRUE(ampGen().parameterSets().empty()) << "no channel selected yet";

    // The register holds four times the channel number, so 8 selects channel 2 and makes the list
    // of sets three long.
    write(0x944, 8);
    // Five words for four parameters: the fifth wraps round and replaces 0x11 with 0x55.
    for (uint32_t value : {0x11u, 0x22u, 0x33u, 0x44u, 0x55u})
        write(parameterData, value);
    EXPECT_EQ(report(2), "<AOAmpGenParameterSim><ampl_gen_tri_sqr_data channel=\"2\">"
                         "<register name=\"TRI_EN_FALL_SHIFT_RISE_SHIFT\">00000055</register>"
                         "<register name=\"DC_VAL\">00000022</register>"
                         "<register name=\"VAL_RISE\">00000033</register>"
                         "<register name=\"VAL_FALL\">00000044</register>"
                         "</ampl_gen_tri_sqr_data></AOAmpGenParameterSim>");
    // Channel 1 has an empty set merely because selecting channel 2 grew the list past it, while
    // channel 3 lies beyond the list and is reported as never written.
    EXPECT_EQ(report(1), "<AOAmpGenParameterSim><ampl_gen_tri_sqr_data channel=\"1\"/></AOAmpGenParameterSim>");
    EXPECT_EQ(report(3), "<AOAmpGenParameterSim><ampl_gen_tri_sqr_data channel=\"3\" never_written=\"true\"/>"
                         "</AOAmpGenParameterSim>");

    // The square generator's two words through the second channel register restart the order.
    write(0x954, 4);
    write(parameterData, 0);
    write(parameterData, 0xFFFFFF);
    EXPECT_EQ(report(1), "<AOAmpGenParameterSim><ampl_gen_tri_sqr_data channel=\"1\">"
                         "<register name=\"TRI_EN_FALL_SHIFT_RISE_SHIFT\">00000000</register>"
                         "<register name=\"DC_VAL\">00FFFFFF</register>"
                         "</ampl_gen_tri_sqr_data></AOAmpGenParameterSim>");
}

TEST_F(QorinAOAmpGenParameterSimTest, ChannelsFromThirtyTwoAreIgnored)
{
    setUpBoards({TAT_47XX_AO});
    // 31 is the highest channel accepted; selecting it creates sets 0 to 31 before any data word
    // is written.
    write(0x944, 31 * 4);
    EXPECT_EQ(ampGen().parameterSets().size(), 32u);
    write(parameterData, 1);

    // These values select channel 32, the first one past the limit, and two far larger ones. If
    // they were accepted, the list of sets would grow to match.
    for (uint32_t value : {32u * 4, 0xFFFFFFFCu, 0x40000000u}) {
        write(0x954, value);
        write(parameterData, 2);
        EXPECT_EQ(ampGen().parameterSets().size(), 32u) << std::hex << value;
    }
    // The selection of channel 31 must not survive a refused one, or the 2s would have landed in
    // its set as further parameters.
    EXPECT_EQ(ampGen().parameterSets()[31].size(), 1u) << "data words after such a selection are dropped";
    EXPECT_EQ(ampGen().parameterSets()[31].at(QorinAOAmpGenParameterSim::TRI_EN_FALL_SHIFT_RISE_SHIFT), 1u);
}

TEST_F(QorinAOAmpGenParameterSimTest, TableWritesFollowThePosition)
{
    configure("4", "48");
    setUpBoards({TAT_47XX_AO});
    write(tableData, 9);
    EXPECT_EQ(ampGen().lookUpTable(), (std::vector<uint32_t> {0, 0, 0, 0})) << "no position yet";

    // Both position registers move the same position: the words go to slots 2 and 3, the third
    // falls off the end, and 0x950 then takes the position back to 0.
    write(0x940, 2);
    write(tableData, 0xA);
    write(tableData, 0xB);
    write(tableData, 0xC); // past the end: ignored
    write(0x950, 0);
    write(tableData, 0xD);
    EXPECT_EQ(report(0, true), "<AOAmpGenParameterSim>"
                               "<ampl_gen_tri_sqr_data channel=\"0\" never_written=\"true\"/>"
                               "<ampl_gen_lut_data>"
                               "<data_word offset=\"00000000\">0000000D</data_word>"
                               "<data_word offset=\"00000001\">00000000</data_word>"
                               "<data_word offset=\"00000002\">0000000A</data_word>"
                               "<data_word offset=\"00000003\">0000000B</data_word>"
                               "</ampl_gen_lut_data></AOAmpGenParameterSim>");
}

TEST_F(QorinAOAmpGenParameterSimTest, ReopeningKeepsTheRecordsAndOneObserver)
{
    configure("8", "48");
    setUpBoards({TAT_47XX_AO});
    write(0x944, 0);
    write(parameterData, 7);
    write(0x940, 5);
    system->resetBoard(0);
    system->installTypeSpecificHooks(0);

    // The channel and the next parameter outlast the reopening, so 8 goes to DC_VAL. An observer
    // registered twice would store it in VAL_RISE as well and make the set three entries long.
    write(parameterData, 8); // DC_VAL, once
    write(tableData, 3);
    ASSERT_EQ(ampGen().parameterSets().size(), 1u);
    EXPECT_EQ(ampGen().parameterSets()[0].size(), 2u);
    EXPECT_EQ(ampGen().parameterSets()[0].at(QorinAOAmpGenParameterSim::DC_VAL), 8u);
    EXPECT_EQ(ampGen().lookUpTable()[5], 3u);
    // A second observer would have written the 3 here too, after the position had moved on from 5.
    EXPECT_EQ(ampGen().lookUpTable()[6], 0u);
}

TEST_F(QorinAOAmpGenParameterSimTest, OtherBoardTypesKeepPlainRegisters)
{
    // On another board type the generator register returns what was written, and channel and data
    // writes leave no record.
    setUpBoards({TAT_73XX_MULTI});
    write(generatorParameters, 0x1234);
    EXPECT_EQ(read(generatorParameters), 0x1234u);
    write(0x944, 4);
    write(parameterData, 1);
    EXPECT_TRUE(ampGen().parameterSets().empty());
    EXPECT_TRUE(ampGen().lookUpTable().empty());
}

} // namespace ao_amp_gen_test
