#include "qorin_api/top_level_api/channels/sim_props/qorin_system_sim_props.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qorin_system_sim_props_test {

const char kSim[] = "driver/api/QorinSystemSim";
const char kBehaviour[] = "driver/api/QorinSystemSim/SimBehaviour";
const char kOneWire[] = "driver/api/QorinSystemSim/1WireDevice";
const char kSpi[] = "<b spi_timeout=\"3\" spi_disconnect=\"false\"/>";

TEST(SimPropsKeywordNumber, ReadsAsPercentD)
{
    const struct {
        const char* element;
        const char* keyword;
        std::optional<int> number;
    } cases[] = {
        {"BoardId02", "BoardId", 2},   {"boardid7", "BoardId", 7},     {"BoardId", "BoardId", std::nullopt},
        {"BoardIdX", "BoardId", std::nullopt}, {"BoardId 12x", "BoardId", 12}, {"BoardId-3", "BoardId", -3},
        {"AI+4", "AI", 4},             {"CANFD99999999999", "CANFD", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseKeywordNumber(c.element, c.keyword), c.number) << c.element;
}

class SimProps : public sim_test::SimSystemTest {
protected:
    SimProps() : previousTable_(SelectPropHandlerTable(28))
    {
        registerSimPropTable();
        QorinBoardMgr::CreateInstance();
    }
    ~SimProps() override
    {
        QorinBoardMgr::DestroyInstance();
        setPropHandlerTable(28, previousTable_);
    }

    // Simulated boards in the device table too, board 0 with `aiChannels` analog inputs.
    void boardsInTable(int count, int aiChannels)
    {
        deviceTable().count = count;
        for (int board = 0; board < count; ++board)
            table.record(board).m_acq_prop_used = 1;
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(
            ("<B><BoardFeatures><AI><Channels>" + std::to_string(aiChannels) + "</Channels></AI></BoardFeatures></B>").c_str());
        QorinBoardMgr::instance()->getBoard(0)->setPropertyDoc(doc);
    }
    std::string query(const std::string& item, int expected)
    {
        std::string out;
        EXPECT_EQ(GetQorinSystemSim_Str({}, {}, item, out), expected) << item;
        return out;
    }

    PropHandlerTable previousTable_;
    log_test::LogEnvironment environment;
    qn_testing::ScopedDeviceTable table;
};

TEST_F(SimProps, SimBehaviourItems)
{
    setUpBoards({TAT_CAN_FD, TAT_CAN_FD});
    const struct {
        const char* target;
        const char* item;
        const char* value;
        int expected;
    } cases[] = {
        {kSim, "BoardId0/CANFDALL", kSpi, ERR_PARAM_INVALID}, // no sub-target
        {"driver/api/qorinsystemsim/simbehaviour", "BoardId0/CANFDALL", kSpi, ERR_PARAM_INVALID},
        {kBehaviour, "BoardId0/CANFDALL", kSpi, ERR_NONE},
        {kBehaviour, "BoardId1/CANFD2", kSpi, ERR_NONE},
        {kBehaviour, "BoardId2/CANFDALL", kSpi, ERR_INTERNAL_ERROR}, // not simulated
        {kBehaviour, "BoardId0/canfdall", kSpi, ERR_PARAM_INVALID},
        {kBehaviour, "BoardId0/CANFD-1", kSpi, ERR_PARAM_INVALID},
        {kBehaviour, "BoardId-1/CANFDALL", kSpi, ERR_BOARD_NO_NOT_VALID},
        {kBehaviour, "BoardId0", kSpi, ERR_PARAM_INVALID},
        {kBehaviour, "Board0/CANFDALL", kSpi, ERR_PARAM_INVALID},
        {kBehaviour, "", kSpi, ERR_PARAM_INVALID},
        {kBehaviour, "BoardId0/CANFDALL", "<b", ERR_INTERNAL_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InternalSetParamStruct_str(c.target, c.item, c.value), c.expected) << c.target << ' ' << c.item;
}

TEST_F(SimProps, PoliciesByName)
{
    setUpBoards({TAT_CAN});
    auto policy = [this] {
        std::string value;
        EXPECT_EQ(system->getSimParameter("SET_SAMPLE_FREE_POLICY", value), ERR_NONE);
        return value;
    };
    const std::string before = policy();
    EXPECT_EQ(InternalSetParamStruct_str(kOneWire, "set_sample_free_policy", "free_samples_manually"), ERR_NONE);
    EXPECT_EQ(policy(), before) << "values are compared exactly";
    EXPECT_EQ(InternalSetParamStruct_str(kOneWire, "SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_MANUALLY"), ERR_NONE);
    EXPECT_EQ(policy(), "FREE_SAMPLES_MANUALLY");
    const std::pair<const char*, const char*> policies[] = {
        {"SET_OVERFLOW_ERROR_POLICY", "OVERFLOW_ERROR_IGNORE"},
        {"SET_SAMPLE_GENERATION_BUFFER_POLICY", "GENERATE_WITH_TURN_AROUND"},
        {"SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_PREINIT"},
    };
    for (const auto& [name, value] : policies) {
        EXPECT_EQ(InternalSetParamStruct_str(kOneWire, name, value), ERR_NONE) << name;
        std::string now;
        EXPECT_EQ(system->getSimParameter(name, now), ERR_NONE);
        EXPECT_EQ(now, value);
    }
    EXPECT_EQ(InternalSetParamStruct_str(kOneWire, "SET_SAMPLE_RATE", "1"), ERR_PARAM_INVALID);
}

TEST_F(SimProps, PoliciesAreReadBackByName)
{
    setUpBoards({TAT_CAN});
    ASSERT_EQ(InternalSetParamStruct_str(kOneWire, "SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_AUTO"), ERR_NONE);
    std::string value;
    EXPECT_EQ(InternalGetParamStruct_str(kOneWire, "set_sample_free_policy", value), ERR_NONE);
    EXPECT_EQ(value, "FREE_SAMPLES_AUTO");
    EXPECT_EQ(InternalGetParamStruct_str(kSim, "SET_SAMPLE_GENERATION_BUFFER_POLICY", value), ERR_NONE)
        << "the getter does not read the target";
    EXPECT_EQ(value, "GENERATE_WITH_TURN_AROUND");
    // Neither a policy nor a query.
    EXPECT_EQ(InternalGetParamStruct_str(kOneWire, "SET_SAMPLE_RATE", value), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalGetParamStruct_str(kOneWire, "<foo/>", value), ERR_TARGET_UNKNOWN);
}

TEST_F(SimProps, OneWireDeviceChecksBoardAndChannel)
{
    setUpBoards({TAT_CAN});
    boardsInTable(1, 2);
    const std::pair<const char*, int> cases[] = {
        {"BoardId0/AI2", ERR_AI_CHANNEL_NOT_VALID},  {"BoardId0/AI-1", ERR_AI_CHANNEL_NOT_VALID},
        {"BoardId3/AI0", ERR_BOARD_NO_NOT_VALID},   {"BoardId-2/AI0", ERR_BOARD_NO_NOT_VALID},
        {"BoardId0/X0", ERR_PARAM_INVALID},         {"BoardId0/AI0", ERR_AI_CHANNEL_NOT_VALID}, // refused by the simulator
    };
    for (const auto& [item, expected] : cases)
        EXPECT_EQ(InternalSetParamStruct_str(kOneWire, item, "SNX-UNKNOWN"), expected) << item;
    table.record(0).m_acq_prop_used = 0;
    EXPECT_EQ(InternalSetParamStruct_str(kOneWire, "BoardId0/AI0", "SNX"), ERR_CHANNEL_NOT_AVAILABLE);
}

// A chip list is the channel's chain; one chip more than a line carries is refused as the
// simulator refuses any list it cannot install, and the chain stays.
TEST_F(SimProps, OneWireDeviceListReplacesTheChainUpToWhatALineCarries)
{
    setUpBoards({TAT_CAN});
    boardsInTable(1, 4);
    auto bridge = std::make_shared<qorin_api_sim::ds2482::Device>(0x18, 1);
    system->getBoardSim(0).i2c().setOneWireChannel(1, bridge, 0);
    const auto chain = [&bridge] { return bridge->getDevices(0); };
    for (int set = 0; set < 2; ++set)
        ASSERT_EQ(InternalSetParamStruct_str(kOneWire, "BoardId0/AI1", "DS2431,DS2431"), ERR_NONE);
    EXPECT_EQ(chain().size(), 2u);
    ASSERT_EQ(InternalSetParamStruct_str(kOneWire, "BoardId0/AI1", "DS2431,DS2430,DS2433"), ERR_NONE);
    const auto full = chain();
    ASSERT_EQ(full.size(), qorin_api_sim::ds2482::kMaxChainChips);
    EXPECT_EQ(InternalSetParamStruct_str(kOneWire, "BoardId0/AI1", "DS2431,DS2431,DS2431,DS2431"),
              ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(chain(), full);
    EXPECT_EQ(InternalSetParamStruct_str(kOneWire, "BoardId0/AI1", "DS2433"), ERR_NONE);
    EXPECT_EQ(chain().size(), 1u);
}

TEST_F(SimProps, QueriesAnswerTheStateElement)
{
    setUpBoards({TAT_CTRL, TAT_CAN_FD});
    const auto devices = system->i2cDevicesOnBus(0, 0x01000000);
    ASSERT_FALSE(devices.empty());
    const std::string address = std::to_string(devices[0]->address() << 1);
    const std::pair<std::string, std::string> cases[] = {
        {"<i2c board=\"0\" address=\"" + address + "\" clock=\"1000000\"/>", "<Device"},
        {"<iircoefficients board=\"0\" channels=\"1\"/>", "<IIRCoefficients"},
        {"<fircoefficients board=\"0\" channels=\"3\"/>", "<FIRCoefficients"},
        {"<qorinsubconfigregisters board=\"0\" channel=\"-1\"/>", "<QorinSubConfigRegisters"},
        {"<aoampgenparameter board=\"0\" channel=\"0\" include_lut=\"true\"/>", "<AOAmpGenParameterSim"},
        {"<cansim board=\"1\" channels=\"15\"/>", "<CANSim"},
    };
    for (const auto& [item, element] : cases)
        EXPECT_EQ(query(item, ERR_NONE).rfind(element, 0), 0u) << item;
    // The getter ignores the target text.
    std::string value = "<cansim board=\"1\" channels=\"1\"/>";
    EXPECT_EQ(InternalGetParamStruct_str(kSim, value, value), ERR_NONE);
    EXPECT_EQ(value.rfind("<CANSim", 0), 0u);
}

// The pattern memory's export prints every word of the memory: answered while the words fit the
// longest answer, refused before one is printed past it, at every layout the key gives.
TEST_F(SimProps, ThePatternMemoryExportFitsAnAnswerOrIsRefusedUnprinted)
{
    // The board manager tells the simulator the board's type from its property document.
    deviceTable().count = 1;
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string("<B><Key2Name><KEY><InternalId><Archetype>TAT_47XX_AO</Archetype></InternalId></KEY></Key2Name></B>");
    QorinBoardMgr::instance()->getBoard(0)->setPropertyDoc(doc);
    QorinBoardMgr::instance()->getBoard(0)->setupFromPropertyDoc();
    setUpBoards({TAT_47XX_AO});
    struct ConfigRestored {
        ~ConfigRestored() { QorinConfig::release(); }
    } restored;
    const auto layOut = [this](uint32_t bytes) {
        ASSERT_EQ(QorinConfig::instance().setValue("qorin_47xx_ao/fgen_lut_length", std::to_string(bytes)), 1);
        ASSERT_EQ(QorinConfig::instance().setValue("qorin_47xx_ao/fgen_phase_width", "48"), 1);
        ASSERT_EQ(system->registerWrite(0, 1, 0x950, 0), ApiSuccess); // a load lays the memory out
        ASSERT_EQ(system->registerWrite(0, 1, 0x900, 0xABCDEF), ApiSuccess);
    };
    const std::string withTable = "<aoampgenparameter board=\"0\" channel=\"0\" include_lut=\"true\"/>";
    const std::string withoutTable = "<aoampgenparameter board=\"0\" channel=\"0\"/>";
    const auto words = [](const std::string& text) {
        size_t count = 0;
        for (size_t at = text.find("<data_word"); at != std::string::npos; at = text.find("<data_word", at + 1))
            ++count;
        return count;
    };
    layOut(4);
    std::string answer = query(withTable, ERR_NONE);
    EXPECT_EQ(words(answer), 4u);
    EXPECT_NE(answer.find(">00ABCDEF</data_word>"), std::string::npos);
    layOut(0x10000);
    EXPECT_EQ(words(query(withTable, ERR_NONE)), 0x10000u);
    // 16 MiB at 49 bytes a word at least.
    for (const uint32_t bytes : {342393u, 0xFFFFFFu}) {
        layOut(bytes);
        EXPECT_EQ(query(withTable, ERROR_BUFFER_TOO_SMALL), "") << bytes;
        EXPECT_EQ(query(withoutTable, ERR_NONE).rfind("<AOAmpGenParameterSim", 0), 0u) << bytes;
    }
}

// A chip behind a multiplexer is the one a transfer to its address reaches: on the channel the
// multiplexer has enabled, and only there.
TEST_F(SimProps, AnI2cQueryReachesAChipBehindAMultiplexer)
{
    setUpBoards({TAT_CAN});
    sim::QorinI2CSim& i2c = system->getBoardSim(0).i2c();
    i2c.installTCA6424s(i2c.installPCA9546(4, 0xE0), 0xE0, 0x44, {2});
    const std::string tca6424 = "<i2c board=\"0\" address=\"68\" clock=\"40000\"/>";
    query(tca6424, ERR_INTERNAL_ERROR);
    i2c.i2cClockSelect(0x40000, 1);
    i2c.i2cWriteByte(true, false, 0xE0, 0); // the multiplexer at 0x70: channel 1
    i2c.i2cWriteByte(false, true, 0x02, 0);
    query(tca6424, ERR_INTERNAL_ERROR);
    i2c.i2cWriteByte(true, false, 0xE0, 0); // channel 2
    i2c.i2cWriteByte(false, true, 0x04, 0);
    EXPECT_EQ(query(tca6424, ERR_NONE).rfind("<Device PartNumber=\"TCA6424\"", 0), 0u);
    EXPECT_EQ(query("<i2c board=\"0\" address=\"224\" clock=\"40000\"/>", ERR_NONE).rfind("<Device PartNumber=\"PCA9546\"", 0),
              0u)
        << "the multiplexer itself";
}

TEST_F(SimProps, QueryFailures)
{
    setUpBoards({TAT_CAN});
    const std::pair<const char*, int> cases[] = {
        {"<foo board=\"0\"/>", ERR_TARGET_UNKNOWN},
        {"<MCU board=\"0\"/>", ERR_TARGET_UNKNOWN}, // letter case counts
        {"not xml", ERR_INTERNAL_ERROR},
        {"<mcu board=\"0\"/>", ERR_INTERNAL_ERROR}, // no micro-controller simulation
        {"<cansim board=\"0\"/>", ERR_INTERNAL_ERROR},
        {"<cansim board=\"0\" channels=\"0\"/>", ERR_INTERNAL_ERROR},
        {"<cansim board=\"0x0\" channels=\"1\"/>", ERR_INTERNAL_ERROR},
        {"<cansim board=\"-1\" channels=\"1\"/>", ERR_BOARD_NO_NOT_VALID},
        {"<cansim board=\"4294967296\" channels=\"1\"/>", ERR_INTERNAL_ERROR},
        {"<iircoefficients board=\"5\" channels=\"1\"/>", ERR_INTERNAL_ERROR},
        {"<i2c board=\"0\" address=\"256\" clock=\"1000000\"/>", ERR_INTERNAL_ERROR},
        {"<i2c board=\"0\" address=\"160\" clock=\"zz\"/>", ERR_INTERNAL_ERROR},
        {"<i2c board=\"0\" address=\"2\" clock=\"1000000\"/>", ERR_INTERNAL_ERROR}, // no such device
    };
    for (const auto& [item, expected] : cases)
        query(item, expected);
}

TEST(SimPropsWithoutSimulator, GetFailsAndSetThrows)
{
    const PropHandlerTable previous = SelectPropHandlerTable(28);
    registerSimPropTable();
    std::string out;
    EXPECT_EQ(GetQorinSystemSim_Str({}, {}, "<mcu board=\"0\"/>", out), ERR_INTERNAL_ERROR);
    EXPECT_THROW(InternalSetParamStruct_str(kBehaviour, "BoardId0/CANFDALL", kSpi), std::runtime_error);
    setPropHandlerTable(28, previous);
}

} // namespace qorin_system_sim_props_test
