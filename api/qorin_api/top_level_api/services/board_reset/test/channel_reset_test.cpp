/*
 * Runs the channel reset functions on board 0 of the fixture and checks three things: the settings
 * written, in order and as "key=value" text, the result answered, and the messages logged. Each
 * test builds its channels in a property object the board holds, sets the document's channel
 * counts through table where they matter, and then calls the reset for one channel. The fixture's
 * settings object collects the writes and can be told, per key, which code a write answers.
 * Channels that are absent from the property object are tested through the device record instead.
 */
#include "qorin_api/top_level_api/services/board_config/test/config_fixture.h"

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/services/board_reset/channel_reset.h"

#include <string>
#include <vector>

namespace board_reset_test::channel_reset_test {

using board_config_test::ConfigFixture;

// Channels of board 0 built in its property object: modes, "Default", use-state properties.
class ChannelReset : public ConfigFixture {
protected:
    ChannelReset()
    {
        // The board gets the property object while it is still empty; channels that the tests add
        // later through properties must be visible to the reset, so both have to refer to the same
        // object.
        board(0).setProperties(properties);
        log_test::setUp({}, 0, devLog, 0);
        uni::log::setLogLevel(uni::log::LogOnError);
    }

    // A null defaultMode leaves the channel without the "Default" attribute, which is what sends
    // the reset to its fallback. The default is not checked against the modes, so a test can name
    // one the channel lacks.
    Prop::Channel& addChannel(int n, PropChannelType type, std::vector<std::string> modes, const char* defaultMode)
    {
        properties->addChannel(n, type);
        Prop::Channel& channel = *prop_util::getChannel(properties.get(), n, type);
        for (const std::string& mode : modes)
            properties->addChannelMode(n, type, mode);
        if (defaultMode != nullptr)
            *channel.getAttributes()["Default"] = ValueVariant(defaultMode);
        return channel;
    }
    // A use-state property whose default names the element of that code.
    static void addUseState(Prop::Channel& channel, const char* name, uint32_t code)
    {
        Prop::Property& property = *channel.getProperties()[name];
        property.elements.emplace_back(ValueVariant(code));
        // The ID and the "Default" text below must agree: the default "0" finds the element with
        // ID 0, and that element's value holds the code. With code 0x90001 on an AI channel the
        // reset ends up writing "Used=True".
        property.elements.back().attributes.setID(0);
        *property.attributes["Default"] = ValueVariant("0");
    }
    // Counts messages, not occurrences: a message that holds the text twice counts once. The flush
    // comes first because the messages are read back from the log file.
    size_t logged(const std::string& text) const
    {
        uni::log::flush();
        size_t count = 0;
        for (const std::string& message : log_test::messages(devLog))
            count += message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    const std::filesystem::path devLog = logs.dir / "dev.log";
    std::shared_ptr<Prop::Board> properties = std::make_shared<Prop::Board>(0);
};

TEST_F(ChannelReset, TheDefaultModeIsTheAttributeElseTheFirstModeByName)
{
    // "A" is added second but comes first by name, so the expected "AI0/Mode=A" shows that the
    // order of insertion does not decide. The channel has no use-state property either, and its
    // Used is written as False.
    addChannel(0, PropChannelAI, {"b", "A", "c"}, nullptr);
    // "Current" is not among the modes of channel 1 and is written all the same: the attribute
    // wins over the mode list. Only channel 0 needs the fallback, hence exactly one message below.
    addUseState(addChannel(1, PropChannelAI, {"Voltage"}, "Current"), "Used", 0x90001);
    EXPECT_EQ(_ResetChannelAI(0, 0), 0);
    EXPECT_EQ(_ResetChannelAI(0, 1), 0);
    EXPECT_EQ(settings.writes, (std::vector<std::string> {"AI0/Mode=A", "AI0/Used=False", "AI1/Mode=Current",
                                                          "AI1/Used=True"}));
    EXPECT_EQ(logged("No Default-Mode found - trying to use 'first' Mode as default."), 1U);
}

// A counter's use states are the counter words, the words every kind shares among them.
TEST_F(ChannelReset, CounterUseStatesAreNamedByTheCounterDictionary)
{
    const ScopedPropHandlerTable counterRows {3, board_config_test::kStoreRows};
    Prop::Channel& counter = addChannel(0, PropChannelCNT, {"Events"}, "Events");
    // The word True has another code here than on an AI channel, 0x160001 against 0x90001, so
    // looking the code up in the wrong kind's dictionary would not give the expected text.
    addUseState(counter, "Used", 0x160001);
    addUseState(counter, "UsedSub", 0x7FFFFC00);
    table[0].cnt = 1;
    EXPECT_EQ(_ResetChannelCNT(0, 0), 0);
    EXPECT_EQ(settings.writes, (std::vector<std::string> {"CNT0/countermode=Events", "CNT0/Used=True",
                                                          "CNT0/UsedSub=PARAM_NOT_USED"}));
}

// Differs from a missing default: with no mode to fall back on, the reset stops with an error
// before its first write, so Used is not written either.
TEST_F(ChannelReset, AChannelWithoutModesWritesNothing)
{
    addChannel(0, PropChannelAI, {}, nullptr);
    EXPECT_EQ(_ResetChannelAI(0, 0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(settings.writes.empty());
    EXPECT_EQ(logged("Channel has no Modes at all - no default settable"), 1U);
}

// The result rules of the types: which writes follow a failed mode, which result is answered.
TEST_F(ChannelReset, ResultRulesPerType)
{
    // One scripted run: the write to modeKey answers modeCode and the write to usedKey answers
    // usedCode, where 0 lets the write succeed. The writes field counts attempts, refused ones
    // included. In the first AI case the mode is refused with 100007, so the count is 1 and Used
    // is never tried; a BoardCNT channel whose mode is refused still goes on to Used and UsedSub,
    // which makes 3.
    struct Case {
        const char* what;
        PropChannelType type;
        const char* modeKey;
        int modeCode;
        const char* usedKey;
        int usedCode;
        int (*reset)(int, int);
        int result;
        size_t writes;
    };
    const Case cases[] = {
        {"AI: a refused mode keeps Used", PropChannelAI, "AI0/Mode", 100007, "AI0/Used", 0, &_ResetChannelAI,
         100007, 1},
        {"AI: a warning of the last write is 0", PropChannelAI, "AI0/Mode", 0, "AI0/Used", -5, &_ResetChannelAI, 0,
         2},
        {"DI: Used written after a refused mode, its result answered", PropChannelDIO, "Discret0/mode", 100007,
         "Discret0/Used", 100020, &_ResetChannelDI, 100020, 2},
        {"DI: the mode's result when Used succeeds", PropChannelDIO, "Discret0/mode", 100007, "Discret0/Used", 0,
         &_ResetChannelDI, 100007, 2},
        {"DI: a warning is answered", PropChannelDIO, "Discret0/mode", 0, "Discret0/Used", -5, &_ResetChannelDI,
         -5, 2},
        {"BoardCNT: Used and UsedSub after a refused mode", PropChannelBoardCNT, "BoardCNT0/countermode", 100007,
         "BoardCNT0/Used", 0, &_ResetChannelBDCNT, 0, 3},
        {"BoardCNT: a refused Used stops", PropChannelBoardCNT, "BoardCNT0/countermode", 0, "BoardCNT0/Used",
         100007, &_ResetChannelBDCNT, 100007, 2},
    };
    table[0].dio = 1;
    table[0].boardCnt = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty property object, so that channel 0 of an earlier case
        // cannot influence it. The board must be given the new object too, since it would
        // otherwise keep the previous one.
        properties = std::make_shared<Prop::Board>(0);
        board(0).setProperties(properties);
        addChannel(0, c.type, {"M"}, "M");
        settings.writes.clear();
        settings.refusals = {{c.modeKey, c.modeCode}, {c.usedKey, c.usedCode}};
        EXPECT_EQ(c.reset(0, 0), c.result);
        EXPECT_EQ(settings.writes.size(), c.writes);
    }
}

TEST_F(ChannelReset, MissingChannelsClearTheRecordAndAreErrorsOnlyWithinTheDocumentCount)
{
    // Both entries start at 1 so that the zeros checked below prove the reset cleared them. With a
    // count of 2, index 1 is a channel the document promises and its absence is an error; index 5
    // lies outside and answers 0 without a message.
    table.record(0).m_ai_channels[1].Used = 1;
    table.record(0).m_ai_channels[5].Used = 1;
    table[0].ai = 2;
    EXPECT_EQ(_ResetChannelAI(0, 1), ERR_INTERNAL_ERROR) << "a gap below the document count";
    EXPECT_EQ(_ResetChannelAI(0, 5), 0) << "beyond the count, quietly";
    EXPECT_EQ(table.record(0).m_ai_channels[1].Used, 0U);
    EXPECT_EQ(table.record(0).m_ai_channels[5].Used, 0U);
    EXPECT_EQ(logged("Channel Configuration AI not retrievable"), 1U);

    // The same rule at its edge: with a count of 0 even index 0 is beyond the document, with a
    // count of 1 it is a missing channel.
    table[0].uart = 0;
    EXPECT_EQ(_ResetChannelUART(0, 0), 0) << "no UART in the document";
    table[0].uart = 1;
    EXPECT_EQ(_ResetChannelUART(0, 0), ERR_INTERNAL_ERROR);
    table.record(0).m_aref_channel.mode = 3;
    table[0].aref = 1;
    EXPECT_EQ(_ResetChannelARef(0, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(table.record(0).m_aref_channel.mode, 3) << "a missing ARef leaves the record";
    // Clearing the record does not pass through the settings, so the list of writes stays empty
    // throughout.
    EXPECT_TRUE(settings.writes.empty());
}

} // namespace board_reset_test::channel_reset_test
