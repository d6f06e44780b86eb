/*
 * Checks the AI "InputType" property from XML mode description to stored value and back to text.
 * The fixture parses one mode per channel into board 0's property tree, and the setter accepts
 * only types listed there, then adjusts the bridge resistance, flags the channel as changed and
 * asks the board's updater for a shunt update. Further tests cover the getter and a repeated read
 * of the mode's input types. The board and enclosure managers are singletons, so the fixture
 * creates and destroys them around each test.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_input_type_setters.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai_elements.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ai_input_type_setters_test {

constexpr uint32_t kTypeNotUsed = 0x7ffffc00;
// The same marker as kTypeNotUsed, for a float member; the setter stores it for types that have no
// resistance of their own.
constexpr float kResistanceNotUsed = 2147482624.0F;

// The modes of board 0's AI channels as its property document gives them: channel 0 lists
// Short, SE (also requested as DIFF) and two bridge types with their resistances; channel 1
// refers other properties to its input type; channel 2's mode has no "InputType"; channel 3
// has no mode.
constexpr const char* kModes[] = {
    R"(<Mode Mode="Voltage"><InputType Default="0"><ID0>Short</ID0><ID1 Alias="DIFF">SE</ID1>
         <ID2 bridgeres="350">BRFULL</ID2><ID3 bridgeres="120">BRHALF</ID3></InputType></Mode>)",
    R"(<Mode Mode="Voltage"><InputType ReferenceNode="range"><ID0>Short</ID0><ID1>SE</ID1></InputType></Mode>)",
    R"(<Mode Mode="Voltage"><Range><ID0>10</ID0></Range></Mode>)",
    nullptr,
};

// A board AI updater whose shunt update answers `shuntResult` and counts its calls.
class ShuntUpdater : public qn_testing::FakeChannelUpdateAI {
public:
    // Leaves the channel alone, so the tests see only what the setter itself stored.
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override
    {
        ++shuntUpdates;
        return shuntResult;
    }
    int shuntResult = 0;
    int shuntUpdates = 0;
};

class AiInputTypeSetters : public ::testing::Test {
protected:
    // The order matters: the managers must exist before board() can be used, and board 0 needs its
    // property tree before channels and modes are added to it.
    AiInputTypeSetters()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        table.record(0).m_acq_prop_used = 1;
        table.record(0).m_channel_counts.ai = 4;
        board().setProperties(std::make_shared<Prop::Board>(0));
        for (int c = 0; c < 4; ++c) {
            board().getProperties()->addChannel(c, PropChannelAI);
            channel(c).Mode = 1; // Voltage
            // Channel 3 still gets a tree entry and a stored mode, but no description for that
            // mode, which is what its case tests.
            if (kModes[c] == nullptr)
                continue;
            pugi::xml_document doc;
            doc.load_string(kModes[c]);
            EXPECT_EQ(ProcessChannelPropAIMode(doc.first_child(), board().getProperties(), c), 0);
        }
    }
    // Runs before the members are destroyed, so the managers go while the device table still
    // exists; they are removed in reverse order of creation.
    ~AiInputTypeSetters() override
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return table.record(0).m_ai_channels[static_cast<size_t>(c)]; }
    uint8_t changed(int c) { return table.record(0).m_ai_update[static_cast<size_t>(c)].changed; }

    qn_testing::ScopedDeviceTable table;
};

TEST_F(AiInputTypeSetters, TextSetterChecksAgainstTheModesNode)
{
    // The stored codes seen here are Short 0, SE 3 and BRFULL 5. For BRFULL the mode lists 350: a
    // stored 350 stays, while 120, which belongs to BRHALF, is replaced by 350. SE lists no
    // resistance, so 1.0 becomes the not-used marker. Setting SE over SE changes nothing, not even
    // the odd resistance 7.0. Refused values leave type, flag and resistance as they were.
    const struct {
        const char* what;
        int board;
        int channel;
        const char* value;
        uint32_t stored; // the channel's input type before
        float bridge;    // and its bridge resistance
        int32_t result;
        uint32_t storedAfter;
        uint8_t changedAfter;
        float bridgeAfter;
    } cases[] = {
        {"a listed type, any letter case", 0, 0, "se", 0, 1.0F, 0, 3, 1, kResistanceNotUsed},
        {"an alias stores the element's type", 0, 0, "DIFF", 0, 1.0F, 0, 3, 1, kResistanceNotUsed},
        {"bridge resistance the type allows stays", 0, 0, "BRFULL", 0, 350.0F, 0, 5, 1, 350.0F},
        {"another type's resistance becomes the type's default", 0, 0, "BRFULL", 0, 120.0F, 0, 5, 1, 350.0F},
        {"unchanged keeps flag and resistance", 0, 0, "SE", 3, 7.0F, 0, 3, 0, 7.0F},
        {"a type the mode does not list", 0, 0, "BRQUARTER3W", 0, 1.0F, ERROR_AI_INPUTTYPE_NOT_VALID, 0, 0, 1.0F},
        {"a word that is no type", 0, 0, "nonsense", 0, 1.0F, ERROR_AI_INPUTTYPE_NOT_VALID, 0, 0, 1.0F},
        {"stored not used", 0, 0, "SE", kTypeNotUsed, 1.0F, WARNING_AI_INPUTTYPE_NOT_USED, kTypeNotUsed, 0, 1.0F},
        {"board above 128", 129, 0, "SE", 0, 1.0F, ERR_BOARD_NOT_FOUND, 0, 0, 1.0F},
        {"negative board", -1, 0, "SE", 0, 1.0F, ERR_BOARD_NOT_FOUND, 0, 0, 1.0F},
        {"channel above 31", 0, 32, "SE", 0, 1.0F, ERR_AI_CHANNEL_NOT_VALID, 0, 0, 1.0F},
        {"referenced properties without defaults", 0, 1, "SE", 0, 1.0F, 0, 3, 1, kResistanceNotUsed},
        {"mode without the node", 0, 2, "SE", 0, 1.0F, ERR_INTERNAL_ERROR, 0, 0, 1.0F},
        {"channel without the mode", 0, 3, "SE", 0, 1.0F, ERR_INTERNAL_ERROR, 0, 0, 1.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Channel 32 would index past the channels set up here, so such cases watch channel 0
        // instead, which must stay untouched. Cases with a bad board number watch board 0 in the
        // same way.
        const int ch = c.channel >= 0 && c.channel < 4 ? c.channel : 0;
        channel(ch).InputType = c.stored;
        channel(ch).bridgeres = c.bridge;
        // The setter raises this flag but the "unchanged" and refused cases expect 0, so a flag
        // left by an earlier case has to go.
        table.record(0).m_ai_update[static_cast<size_t>(ch)].changed = 0;
        EXPECT_EQ(ai_rows::setter("InputType")(c.board, c.channel, c.value), c.result);
        EXPECT_EQ(channel(ch).InputType, c.storedAfter);
        EXPECT_EQ(changed(ch), c.changedAfter);
        EXPECT_EQ(channel(ch).bridgeres, c.bridgeAfter);
    }
}

TEST_F(AiInputTypeSetters, ShuntUpdateAnswersAfterAChange)
{
    // The factory hands out this same object, so the test can change its answer and read its count
    // after the board has taken it. The factory must be in place before createAll builds the
    // backends.
    auto updater = std::make_shared<ShuntUpdater>();
    BackendFactories factories;
    factories.channelUpdateAI = [updater](int) { return updater; };
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
    backends->createAll(0);
    board().setBackends(backends);

    // A code that is no known error shows that the updater's answer is passed on as it is.
    updater->shuntResult = -7;
    EXPECT_EQ(ai_rows::setter("InputType")(0, 0, "SE"), -7);
    EXPECT_EQ(channel(0).InputType, 3U) << "the change stays";
    EXPECT_EQ(ai_rows::setter("InputType")(0, 0, "SE"), 0) << "unchanged: no shunt update";
    updater->shuntResult = ERR_SET_VALUE;
    EXPECT_EQ(ai_rows::setter("InputType")(0, 0, "Short"), ERR_SET_VALUE);
    // Two updates for three calls: Short to SE and SE to Short count, the repeated SE does not.
    EXPECT_EQ(updater->shuntUpdates, 2);
}

TEST_F(AiInputTypeSetters, GetterAndTextTarget)
{
    // Needed only for the calls that name their target as text; the row calls reach setter and
    // getter without it.
    ScopedPropHandlerTable installed(2, AiPropHandlerTable);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "InputType", "BRHALF"), 0);
    std::string text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI0", "InputType", text), 0);
    EXPECT_EQ(text, "BRHALF");

    channel(1).InputType = kTypeNotUsed;
    EXPECT_EQ(ai_rows::getter("InputType")(0, 1, text), 0);
    EXPECT_EQ(text, "PARAM_NOT_USED");
    // A code that belongs to no type is not an error for the getter: it succeeds with an empty
    // text.
    channel(1).InputType = 30;
    EXPECT_EQ(ai_rows::getter("InputType")(0, 1, text), 0);
    EXPECT_EQ(text, "");
    std::string untouched = "old";
    EXPECT_EQ(ai_rows::getter("InputType")(129, 0, untouched), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(ai_rows::getter("InputType")(0, 32, untouched), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(untouched, "old");
}

// Channel 0's voltage mode already has its input types from the fixture, so a second node for it
// is refused with -1. The old list must survive whole: four elements, the first still 0 (Short)
// and the third 5 (BRFULL), rather than the single DIFF of the new node.
TEST_F(AiInputTypeSetters, ModeReaderKeepsTheFirstInputType)
{
    pugi::xml_document doc;
    doc.load_string(R"(<InputType><ID0>DIFF</ID0></InputType>)");
    EXPECT_EQ(ProcessChannelPropAIInputType(doc.first_child(), board().getProperties(), 0, "Voltage"), -1);
    const IDElementVec* elements =
        prop_util::getChannelModeElements(board().getProperties(), 0, PropChannelAI, "Voltage", "InputType");
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->size(), 4U);
    EXPECT_EQ(elements->front().getValue(), ValueVariant(uint32_t {0}));
    EXPECT_EQ((*elements)[2].getValue(), ValueVariant(uint32_t {5}));
    // Without a property tree the reader gives the same -1 instead of using the null pointer.
    EXPECT_EQ(ProcessChannelPropAIInputType(doc.first_child(), nullptr, 0, "Voltage"), -1);
}

} // namespace ai_input_type_setters_test
