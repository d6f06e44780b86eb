#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/teds_templates.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <gtest/gtest.h>

#include <fstream>

namespace board_channel_modules_test {

// Two module types: 3 with a float gain limited to 10 and an unsigned sample rate, 4 bare.
constexpr char kTedsListing[] =
    "<TedsListing>"
    "<KEY><TEDSInfo><Template><Property Name=\"AmplifierType\">3</Property>"
    "<Property Name=\"Gain\" Type=\"2\" PlausibleMin=\"-10\" PlausibleMax=\"10\"/>"
    "<Property Name=\"AdcMaxSampleRate\" Type=\"3\" PlausibleMax=\"200000\"/></Template></TEDSInfo></KEY>"
    "<KEY><TEDSInfo><Template><Property Name=\"AmplifierType\">4</Property></Template></TEDSInfo></KEY>"
    "</TedsListing>";

// Module templates 55, 56 and 57 of the maker whose enumerations name type 3, ADC mode 1 and
// range 0.
std::string moduleTemplates()
{
    std::string text;
    for (const char* number : {"55", "56", "57"})
        text += std::string("TEMPLATE 83, 8, ") + number +
                ", \"Module\"\n"
                "%AmplifierType, , ID, 8, AmplifierType, ,\n"
                "ENUMERATE AmplifierType, 0, 1, 2, \"QORIN-POWER-SUB-A\"\n"
                "%AdcMode, , ID, 4, AdcModes, ,\n"
                "ENUMERATE AdcModes, 0, \"Fast\"\n"
                "%Range, , ID, 2, Ranges, ,\n"
                "ENUMERATE Ranges, \"Low\"\n"
                "ENDTEMPLATE\n";
    return text + "VALIDATION_KEYCODE 0\n";
}

std::string tedsOf(int number, const std::string& properties, const std::string& more = "")
{
    return "<TEDS><TEDSData><TEDSInfo Serial=\"S-" + std::to_string(number) + "\"><Template Number=\"" +
           std::to_string(number) + "\" Manufacturer=\"83\">" + properties + "</Template></TEDSInfo></TEDSData>" +
           more + "</TEDS>";
}

std::string portChip(const char* rom)
{
    return std::string("<TEDSData><TEDSType>DS2406</TEDSType><ROMCodeRaw>") + rom + "</ROMCodeRaw></TEDSData>";
}

class BoardChannelModules : public ::testing::Test {
protected:
    BoardChannelModules()
        : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_)
    {
        locations_->libraryPath = (environment.dir.path() / "libhxcor_api_x64.so").string();
        locations_->tempDir = environment.dir.path().string();
        std::ofstream(environment.dir.path() / "TedsListing.xml") << kTedsListing;
        DocumentCache::CreateInstance();
        board.bindDevice(5, &table.record(5));
        deviceTable().count = 6;
        setChannels(8);
    }
    ~BoardChannelModules() override { DocumentCache::DestroyInstance(); }

    void setChannels(int count)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(("<P><BoardFeatures><AI><Channels>" + std::to_string(count) +
                          "</Channels></AI><ChannelModuleSupport>true</ChannelModuleSupport></BoardFeatures></P>")
                             .c_str());
        board.setPropertyDoc(doc);
    }

    std::string channelText(int channel, const char* element) const
    {
        return board.getChannelModuleRoot().child(("AI" + std::to_string(channel)).c_str()).child_value(element);
    }

    LibraryModules modules; // as after the library's load
    log_test::LogEnvironment environment;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardCommands commands;
    qn_testing::FakeChannelModuleTeds listing;
    qn_testing::FakeTedsChainTexts teds;
    qn_testing::ScopedTedsTemplates templates {{{"tulvani.tdl", moduleTemplates()}}};
    QorinBoard board;
};

TEST_F(BoardChannelModules, ModulesAreDescribedFromTheirListingEntry)
{
    teds.texts[{5, 0}] = tedsOf(55, "<Property Name=\"AmplifierType\">3</Property><Property Name=\"AdcMode\">1</Property>"
                                    "<Property Name=\"AdcMaxSampleRate\">100000</Property>"
                                    "<Property Name=\"Gain\">12.5</Property><Property Name=\"Range\">0</Property>");
    teds.texts[{5, 2}] = "<TEDS><unclosed>";
    teds.texts[{5, 3}] = tedsOf(56, "<Property Name=\"AmplifierType\">4</Property>");
    teds.texts[{5, 4}] = "<TEDS><TEDSData><TEDSInfo><Template Number=\"55\" Manufacturer=\"84\"/></TEDSInfo></TEDSData></TEDS>";
    const auto [result, configured] = board.buildModularChannelConfig();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(configured);

    const pugi::xml_node first = board.getChannelModuleRoot().child("AI0");
    std::vector<std::string> order;
    for (const pugi::xml_node child : first.children())
        order.emplace_back(child.name());
    EXPECT_EQ(order, (std::vector<std::string> {"ChannelModule", "AdcMode", "AdcMaxSampleRate", "MaxAAFIIR", "Gain",
                                                "Range", "ModuleSerialNumber"}));
    EXPECT_EQ(channelText(0, "ChannelModule"), "QORIN-POWER-SUB-A");
    EXPECT_EQ(channelText(0, "AdcMode"), "1") << "never translated";
    EXPECT_EQ(channelText(0, "AdcMaxSampleRate"), "100000");
    EXPECT_EQ(channelText(0, "MaxAAFIIR"), "30000");
    EXPECT_EQ(channelText(0, "Gain"), "10") << "held to its plausible maximum";
    EXPECT_EQ(channelText(0, "Range"), "Low");
    EXPECT_EQ(channelText(0, "ModuleSerialNumber"), "S-55");
    EXPECT_EQ(channelText(3, "ChannelModule"), "QORIN-POWER-SUB-UNKNOWN") << "no symbol for type 4";
    // Unreadable, unparsable or foreign TEDS leave no channel element.
    std::vector<std::string> channels;
    for (const pugi::xml_node child : board.getChannelModuleRoot().children())
        channels.emplace_back(child.name());
    EXPECT_EQ(channels, (std::vector<std::string> {"AI0", "AI3"}));
    EXPECT_EQ(teds.reads.size(), 8U);
}

TEST_F(BoardChannelModules, TheTemplateSetMustExist)
{
    QorinTEDSParserMgr::DestroyInstance();
    teds.texts[{5, 0}] = tedsOf(55, "<Property Name=\"AmplifierType\">3</Property>");
    try {
        board.buildModularChannelConfig();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
    EXPECT_TRUE(teds.reads.empty());
}

TEST_F(BoardChannelModules, ModulesThatAreNotRecognisedLeaveNothing)
{
    const std::string amplifier = "<Property Name=\"AmplifierType\">3</Property>";
    teds.texts[{5, 0}] = tedsOf(55, amplifier + "<Property Name=\"Range\">high</Property>");
    teds.texts[{5, 1}] = tedsOf(55, "<Property Name=\"AmplifierType\">9</Property>"); // not listed
    teds.texts[{5, 2}] = tedsOf(57, "<Property Name=\"AmplifierType\">9</Property>", portChip("28AA"));
    teds.texts[{5, 3}] = tedsOf(57, amplifier, portChip("28BB"));
    const auto [result, configured] = board.buildModularChannelConfig();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(configured);
    std::vector<std::string> channels;
    for (const pugi::xml_node child : board.getChannelModuleRoot().children())
        channels.emplace_back(child.name());
    EXPECT_EQ(channels, std::vector<std::string> {"AI3"});
    EXPECT_EQ(channelText(3, "PortIOROMCodeRaw"), "28BB");
}

TEST_F(BoardChannelModules, SeveralPortChipsStopTheIdentification)
{
    table.record(5).m_opened = 0;
    teds.texts[{5, 1}] = tedsOf(57, "<Property Name=\"AmplifierType\">3</Property>", portChip("1") + portChip("2"));
    teds.texts[{5, 2}] = tedsOf(55, "<Property Name=\"AmplifierType\">3</Property>");
    const auto [result, configured] = board.buildModularChannelConfig();
    EXPECT_EQ(result, ERROR_AI_MODULES_MULTIPLE_DS2406_DETECTED);
    EXPECT_FALSE(configured);
    EXPECT_EQ(teds.reads.size(), 2U) << "later channels are not examined";
    EXPECT_EQ(table.record(5).m_opened, 0) << "the board it opened is closed again";
    EXPECT_EQ(commands.opened, std::vector<int> {5});
}

TEST_F(BoardChannelModules, WithoutModulesOpenRebuildsNothing)
{
    sim::QorinSystemSim::CreateInstance();
    qn_testing::FakeBoardAccess access;
    access[5];
    qn_testing::FakeBoardDocuments documents;
    documents.propertyXml[5] = "<P><BoardFeatures><AI><Channels>2</Channels></AI><ChannelModuleSupport>True"
                               "</ChannelModuleSupport></BoardFeatures></P>";
    board.releaseDocuments();
    table.record(5).m_opened = 0;
    EXPECT_EQ(board.open(), 0);
    EXPECT_EQ(documents.generations, 1);
    ASSERT_TRUE(board.getChannelModuleRoot());
    EXPECT_STREQ(board.getChannelModuleRoot().name(), "ModularChannelConfig");
    EXPECT_FALSE(board.getChannelModuleRoot().first_child());
    EXPECT_EQ(commands.closeFlags.back(), 0);

    // With a module the pass rebuilds, and the board it opened is closed with the flag set.
    teds.texts[{5, 1}] = tedsOf(55, "<Property Name=\"AmplifierType\">3</Property>");
    board.close();
    board.releaseDocuments();
    EXPECT_EQ(board.open(), 0);
    EXPECT_EQ(documents.generations, 3);
    EXPECT_EQ(commands.closeFlags.back(), 1);
    EXPECT_EQ(table.record(5).m_opened, 0);
    sim::QorinSystemSim::DestroyInstance();
}

TEST_F(BoardChannelModules, IdentificationNeedsTheTedsServices)
{
    setChannelModuleTeds(nullptr);
    EXPECT_THROW(board.buildModularChannelConfig(), std::runtime_error);
    setChannelModuleTeds(&listing);
}

TEST_F(BoardChannelModules, ReidentificationOnlyInSimulation)
{
    qn_testing::FakeBoardDocuments documents;
    board.reidentifyModules();
    EXPECT_TRUE(commands.resets.empty());
    const bool saved = simulationActive.exchange(true);
    board.reidentifyModules();
    simulationActive = saved;
    EXPECT_EQ(commands.resets, std::vector<int> {5});
    EXPECT_EQ(documents.generations, 1);
}

} // namespace board_channel_modules_test
