/*
 * Checks which sample generators the simulated system builds from a board's channel record, scan
 * layout and XML documents, and when it rebuilds them. RecordingAcqSystem takes the place of the
 * acquisition side, passes each request on to the real code and keeps a list of them. A test fills
 * the record, sets up the board with a layout and calls configureGenerators, prepareAcquisition or
 * updateChannelGenerator, then compares that list with the generators still installed. The last
 * fixture goes further and runs the generators to see that analog outputs are read back into the
 * samples.
 */
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/sim/analog_out_const_sample_generator.h"
#include "qorin_api/sim/digital_in_out_sample_generator.h"
#include "qorin_api/sim/qorin_ao_stream_sample_generator.h"
#include "qorin_api/sim/test/sim_test_fixture.h"

#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace qorin_system_sim_configuration_test {

// Used decides whether a channel gets a generator; Mode and InputType, together with the channel
// number, decide which one.
tagBOARD_AI_CHANNEL_PROP simAiBlock(uint32_t used, uint32_t mode, uint32_t inputType)
{
    tagBOARD_AI_CHANNEL_PROP block;
    block.Used = used;
    block.Mode = mode;
    block.InputType = inputType;
    return block;
}

// The real acquisition side, noting every generator the simulated system asks
// it for.
class RecordingAcqSystem : public acq_sim::AcqSystemSim {
public:
    struct Made {
        // The tests below use 0 for analog inputs, 1 for counters, 2 for their sub-counters, 3 for
        // digital groups, 4 for board counters and 5 for their sub-counters. The codes passed to
        // updateChannelGenerator are numbered differently.
        int32_t kind;
        int32_t channel;
        std::string name;
        // Shares ownership, so a generator that has since been replaced stays alive and can still
        // be compared.
        std::shared_ptr<acq_sim::IfSampleDataGenerator> generator;
    };

    // This object replaces the acquisition side the system came with, so the board generators have
    // to be registered with it too.
    RecordingAcqSystem() { sim::registerBoardGenerators(registry()); }

    std::shared_ptr<acq_sim::IfSampleDataGenerator> setGenerator(
        uint32_t board, int32_t kind, int32_t channel, const std::string& name) override
    {
        auto generator = AcqSystemSim::setGenerator(board, kind, channel, name);
        // The result is noted even when it is null, so tests check the generator separately from
        // the entry.
        made.push_back({kind, channel, name, generator});
        return generator;
    }

    // The last generator made for the pair; null when none was.
    const Made* find(int32_t kind, int32_t channel) const
    {
        // Runs from the newest entry backwards, since a rebuilt channel appears more than once.
        // The result points into the vector, so a later setGenerator call can leave it dangling.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if (it->kind == kind && it->channel == channel)
                return &*it;
        }
        return nullptr;
    }

    // A history that is only appended to: removed generators stay in it, which is why tests use
    // countGenerators for what is installed now.
    std::vector<Made> made;
};

class GeneratorConfigurationTest : public sim_test::SimSystemTest {
protected:
    void SetUp() override
    {
        auto recording = std::make_unique<RecordingAcqSystem>();
        // The plain pointer is taken before ownership moves to system, and is valid as long as
        // system keeps this acquisition side.
        acqSide = recording.get();
        system->replaceAcqSystem(std::move(recording));
    }

    // Board 0 of that type with the scan layout, scan descriptors handed over.
    void setUpBoard(QorinBoardType type, std::shared_ptr<qn_testing::FakeScanDescriptor> layout)
    {
        boards[0].scanDescriptors[0] = std::move(layout);
        setUpBoards({type});
        // A failed ASSERT in a helper returns from the helper alone; the calling test carries on.
        ASSERT_TRUE(system->updateScanDescriptors(0));
    }

    // Offset and size are in bits, whereas the layout's scanSize is in bytes.
    static void add(qn_testing::FakeScanDescriptor& layout, const std::string& name, int kind, uint32_t index,
        uint32_t offset, uint32_t size)
    {
        layout.entries[name].push_back(ScanDescriptorData(name, kind, index, offset, size));
    }

    // Returns a reference, so changes made through it are what the next configuration run reads.
    QorinDeviceRecord& record() { return boards[0].record; }

    RecordingAcqSystem* acqSide = nullptr;
};

// AI 0, 2, 9, 12, 14 of 32 bits, counter 3 with its sub-counter, the board
// counter with its sub-counter, then three digital words.
std::shared_ptr<qn_testing::FakeScanDescriptor> mixedLayout()
{
    auto layout = std::make_shared<qn_testing::FakeScanDescriptor>();
    uint32_t offset = 0;
    for (uint32_t channel : {0U, 2U, 9U, 12U, 14U}) {
        layout->entries["AI" + std::to_string(channel)].push_back(
            ScanDescriptorData("AI" + std::to_string(channel), Analog, channel, offset, 32));
        // Five channels of 32 bits take bits 0 to 159, so the counter starts at 160, its
        // sub-counter at 192, the board counter at 224 and its sub-counter at 256.
        offset += 32;
    }
    ScanDescriptorData counter("CNT3", Counter, 3, offset, 32);
    counter.addChild(ScanDescriptorData("CNT3_SUB", CounterSub, 3, offset + 32, 32));
    layout->entries["CNT3"].push_back(counter);
    ScanDescriptorData boardCounter("BCNT0", BoardCounter, 0, offset + 64, 32);
    boardCounter.addChild(ScanDescriptorData("BCNT0_SUB", BoardCounterSub, 0, offset + 96, 32));
    layout->entries["BCNT0"].push_back(boardCounter);
    offset += 128;
    for (uint32_t word = 0; word < 3; ++word) {
        const std::string name = "DI" + std::to_string(word);
        // Each word has a single bit but a byte of its own: offsets 288, 296 and 304.
        layout->entries[name].push_back(ScanDescriptorData(name, Discret, word, offset + 8 * word, 1));
    }
    // Rounds up to whole bytes: 288 + 24 = 312 bits make 39 bytes.
    layout->scanSize = (offset + 24 + 7) / 8;
    layout->descriptorType = 1;
    return layout;
}

TEST_F(GeneratorConfigurationTest, AnalogGeneratorIsChosenByModeInputTypeAndChannel)
{
    setUpBoard(TAT_CAN, mixedLayout());
    struct Case {
        int channel;
        int32_t mode;
        int32_t inputType;
        const char* name;
    };
    // The last four cases share mode and input type, so the channel number alone makes the
    // difference between their waveforms.
    const std::array<Case, 5> cases {{
        {0, 0x10000, 0, "ConstantSignalAnalogSampleGenerator"}, // "Short"; only the low 16 bits
                                                                // are the mode
        {2, 1, 3, "TriangularAnalogSampleGenerator"},
        {9, 1, 3, "ModulatedAnalogSampleGenerator"},
        {12, 1, 3, "SawtoothAnalogSampleGenerator"},
        {14, 1, 3, "ImpulseTrainAnalogSampleGenerator"},
    }};
    for (const Case& c : cases) {
        auto& block = record().m_ai_channels[static_cast<size_t>(c.channel)];
        block = simAiBlock(1, static_cast<uint32_t>(c.mode), static_cast<uint32_t>(c.inputType));
    }
    record().m_ai_channels[1] = simAiBlock(0, 1, 3); // not used: no generator

    ASSERT_TRUE(system->configureGenerators(0));
    EXPECT_EQ(boards[0].configRefreshes, 1);
    for (const Case& c : cases) {
        const RecordingAcqSystem::Made* made = acqSide->find(0, c.channel);
        ASSERT_NE(made, nullptr) << c.channel;
        EXPECT_EQ(made->name, c.name) << c.channel;
        EXPECT_NE(made->generator, nullptr) << c.channel;
    }
    EXPECT_EQ(acqSide->find(0, 1), nullptr);
    // The count shows that no generators exist beyond the listed cases.
    EXPECT_EQ(acqSide->countGenerators(0, 0), cases.size());
}

TEST_F(GeneratorConfigurationTest, CountersGetIncrementDividerAndSubCounterValue)
{
    setUpBoard(TAT_CAN, mixedLayout());
    // The first value switches the counter on, the second its sub-counter.
    record().m_counter_channels[3] = {1, 1};
    record().m_counter_channels[5] = {1, 0}; // no entry in the layout: nothing to fill
    record().m_board_counters[0] = {.used = 1, .subCounterUsed = 1};
    ASSERT_TRUE(system->configureGenerators(0));

    const RecordingAcqSystem::Made* counter = acqSide->find(1, 3);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->name, "DefaultCounterSampleGenerator");
    ASSERT_NE(counter->generator, nullptr);
    // Parameters come back as text. Counter 3 gets increment 4 and divider 3, while board counter
    // 0 below gets 1 for both.
    EXPECT_EQ(counter->generator->getParam("SET_INCREMENT"), "4");
    EXPECT_EQ(counter->generator->getParam("SET_DIVIDER"), "3");
    const RecordingAcqSystem::Made* sub = acqSide->find(2, 3);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->name, "DefaultSubCounterSampleGenerator");
    ASSERT_NE(sub->generator, nullptr);
    EXPECT_EQ(sub->generator->getParam("SET_SUBCOUNTER_VALUE"), "80");
    // Channel 5 is switched on in the record but missing from the layout, and the layout decides.
    EXPECT_EQ(acqSide->find(2, 5), nullptr);

    const RecordingAcqSystem::Made* boardCounter = acqSide->find(4, 0);
    ASSERT_NE(boardCounter, nullptr);
    ASSERT_NE(boardCounter->generator, nullptr);
    EXPECT_EQ(boardCounter->generator->getParam("SET_INCREMENT"), "1");
    EXPECT_EQ(boardCounter->generator->getParam("SET_DIVIDER"), "1");
    ASSERT_NE(acqSide->find(5, 0), nullptr);
    EXPECT_EQ(acqSide->find(5, 0)->name, "DefaultSubCounterSampleGenerator");
}

TEST_F(GeneratorConfigurationTest, DigitalGroupsFollowTheirModeIgnoringCase)
{
    // Two documents work together: the properties name a channel's group, the configuration its
    // mode. Discret1 is the only one with both a group and the in/out mode, written in lower case
    // in both places.
    auto properties = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(properties->load_string("<Board><ChannelProperties><AI0/><Discret0/>"
                                        "<Discret1 DiGroup='di1'/><Discret2 "
                                        "DiGroup='DI2'/></ChannelProperties></Board>"));
    auto config = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(config->load_string("<Config><Channel><Discret0><Mode>DIO</Mode></Discret0>"
                                    "<Discret1><Mode>dio</Mode></Discret1><Discret2><Mode>DI</Mode></"
                                    "Discret2>"
                                    "</Channel></Config>"));
    boards[0].propertyDoc = properties;
    boards[0].configDoc = config;
    setUpBoard(TAT_CAN, mixedLayout());

    ASSERT_TRUE(system->configureGenerators(0));
    // Discret0 has no group in the properties, so its "DIO" names no group.
    const std::array<const char*, 3> expected = {
        "DefaultDigitalSampleGenerator", "DigitalInOutSampleGenerator", "DefaultDigitalSampleGenerator"};
    for (int group = 0; group < 3; ++group) {
        const RecordingAcqSystem::Made* made = acqSide->find(3, group);
        ASSERT_NE(made, nullptr) << group;
        EXPECT_EQ(made->name, expected[static_cast<size_t>(group)]) << group;
        ASSERT_NE(made->generator, nullptr);
        // The toggle interval is set on the in/out generator as well as on the default ones.
        EXPECT_EQ(made->generator->getParam("SET_TOGGLE_INTERVAL"), "3");
    }
    // The board's own document is only copied.
    EXPECT_FALSE(config->document_element().child("Channel").child("Discret1").attribute("DiGroup"));
}

TEST_F(GeneratorConfigurationTest, InOutGroupEchoesTheDigitalOutputs)
{
    auto properties = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(properties->load_string("<B><ChannelProperties><Discret0 "
                                        "DiGroup='DI0'/></ChannelProperties></B>"));
    auto config = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(config->load_string("<C><Channel><Discret0><Mode>Dio</Mode></Discret0></Channel></C>"));
    boards[0].propertyDoc = properties;
    boards[0].configDoc = config;
    auto layout = std::make_shared<qn_testing::FakeScanDescriptor>();
    // One group of 8 bits fills the one-byte scan, so each byte of memory below is a complete
    // scan.
    add(*layout, "DI0", Discret, 0, 0, 8);
    layout->scanSize = 1;
    setUpBoard(TAT_47XX_AO, layout);
    // The outputs are written before the generator exists; it picks the value up from the register
    // when it generates.
    ASSERT_EQ(system->registerWrite(0, 1, sim::DigitalInOutSampleGenerator::lowOutputsRegister, 0xA5), ApiSuccess);

    ASSERT_TRUE(system->configureGenerators(0));
    const RecordingAcqSystem::Made* made = acqSide->find(3, 0);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<sim::DigitalInOutSampleGenerator>(made->generator), nullptr);
    std::array<uint8_t, 2> memory {};
    acq_sim::MeasurementBuffer ring;
    // One byte per scan, two scans in one block: exactly the two bytes of memory.
    ring.attach(1, 2, 1, memory.data());
    made->generator->generate(ring, 2);
    EXPECT_EQ(memory[0], 0xA5);
    EXPECT_EQ(memory[1], 0xA5);
}

TEST_F(GeneratorConfigurationTest, EveryStartRebuildsTheGenerators)
{
    setUpBoard(TAT_CAN, mixedLayout());
    record().m_ai_channels[9] = simAiBlock(1, 1, 3);
    record().m_counter_channels[3] = {1, 0};
    // Preparing an acquisition configures the generators itself, so no separate
    // configureGenerators call is needed.
    ASSERT_EQ(system->prepareAcquisition(0), ApiSuccess);
    EXPECT_EQ(acqSide->countGenerators(0, 0), 1u);
    EXPECT_EQ(acqSide->countGenerators(0, 1), 1u);

    record().m_counter_channels[3] = {0, 0};
    record().m_ai_channels[12] = simAiBlock(1, 1, 3);
    ASSERT_EQ(system->prepareAcquisition(0), ApiSuccess);
    EXPECT_EQ(acqSide->countGenerators(0, 0), 2u);
    // The counter switched off in the record is gone after the second start; adding to the old set
    // instead of rebuilding would have kept it.
    EXPECT_EQ(acqSide->countGenerators(0, 1), 0u);
    EXPECT_EQ(boards[0].configRefreshes, 2);
}

TEST_F(GeneratorConfigurationTest, ChannelUpdateReplacesOneGenerator)
{
    setUpBoard(TAT_CAN, mixedLayout());
    record().m_ai_channels[9] = simAiBlock(1, 1, 3);
    record().m_ai_channels[12] = simAiBlock(1, 1, 3);
    record().m_counter_channels[3] = {1, 1};
    ASSERT_TRUE(system->configureGenerators(0));
    // Copies the shared pointer instead of keeping the entry's address, because the list grows
    // below and may move its entries.
    const auto untouched = acqSide->find(0, 12)->generator;
    const size_t before = acqSide->made.size();

    record().m_ai_channels[9].InputType = 0;
    EXPECT_TRUE(system->updateChannelGenerator(0, 9, 0));
    // Exactly one new request: channel 9 is rebuilt, and the total stays at 2 because the new
    // generator replaces the old one.
    ASSERT_EQ(acqSide->made.size(), before + 1);
    EXPECT_EQ(acqSide->made.back().name, "ConstantSignalAnalogSampleGenerator");
    EXPECT_EQ(acqSide->countGenerators(0, 0), 2u);
    // The same object, not an equal one, so channel 12's generator keeps its state through the
    // update of channel 9.
    EXPECT_EQ(acqSide->find(0, 12)->generator, untouched);

    // A channel without generator, a code outside the table: nothing is built.
    EXPECT_TRUE(system->updateChannelGenerator(0, 14, 0));
    EXPECT_FALSE(system->updateChannelGenerator(0, 9, 1));
    EXPECT_EQ(acqSide->made.size(), before + 1);

    // A counter takes its sub-counter along.
    record().m_counter_channels[3] = {1, 0};
    // Code 4 means a counter here. The record now has the sub-counter off, so updating the counter
    // also removes the sub-counter's generator.
    EXPECT_TRUE(system->updateChannelGenerator(0, 3, 4));
    EXPECT_EQ(acqSide->countGenerators(0, 1), 1u);
    EXPECT_EQ(acqSide->countGenerators(0, 2), 0u);

    // Digital groups are not rebuilt one by one, but the configuration is
    // refreshed.
    const int refreshes = boards[0].configRefreshes;
    // The false answer covers the generator only; the refresh count still goes up by one.
    EXPECT_FALSE(system->updateChannelGenerator(0, 0, 2));
    EXPECT_EQ(boards[0].configRefreshes, refreshes + 1);
}

// The library asks through the device layer's simulation mode, never the simulator itself.
TEST_F(GeneratorConfigurationTest, TheSimulationModesBackendReplacesTheGenerator)
{
    setUpBoard(TAT_CAN, mixedLayout());
    record().m_ai_channels[9] = simAiBlock(1, 1, 3);
    ASSERT_TRUE(system->configureGenerators(0));
    const size_t before = acqSide->made.size();
    record().m_ai_channels[9].InputType = 0;
    // The call names no system, yet it reaches the fixture's simulator: the request shows up in
    // acqSide.
    deviceBackend(DEV_BACKEND_SIMULATOR).updateChannelGenerator(0, 9, 0);
    ASSERT_EQ(acqSide->made.size(), before + 1);
    EXPECT_EQ(acqSide->made.back().name, "ConstantSignalAnalogSampleGenerator");
}

TEST_F(GeneratorConfigurationTest, PregeneratingBoardKeepsItsGenerators)
{
    for (int simType : {SimTypePreinit, SimTypePreinitMarker}) {
        boards[0].simulationInfo.SimType = simType;
        setUpBoard(TAT_CAN, mixedLayout());
        record().m_ai_channels[9] = simAiBlock(1, 1, 3);
        ASSERT_TRUE(system->configureGenerators(0));
        const size_t before = acqSide->made.size();
        record().m_ai_channels[9].InputType = 0;
        // The update answers true although nothing is rebuilt, so the result does not tell whether
        // a generator was replaced. The unchanged list and hasGenerator show that the old one
        // stays.
        EXPECT_TRUE(system->updateChannelGenerator(0, 9, 0));
        EXPECT_EQ(acqSide->made.size(), before) << simType;
        EXPECT_TRUE(acqSide->hasGenerator(0, 9, 0));
    }
}

TEST_F(GeneratorConfigurationTest, SelectorDispatch)
{
    setUpBoard(TAT_CAN, mixedLayout());
    record().m_ai_channels[2] = simAiBlock(1, 1, 3);
    EXPECT_TRUE(system->configureChannelGenerator(0, sim::AnalogChannels, 2, record()));
    // Digital groups cannot be configured one at a time, hence false. Selector 16 answers true but
    // builds nothing, so the single entry is analog channel 2.
    EXPECT_FALSE(system->configureChannelGenerator(0, sim::DigitalChannels, 0, record()));
    EXPECT_TRUE(system->configureChannelGenerator(0, 16, 0, record()));
    EXPECT_EQ(acqSide->made.size(), 1u);
    // Without the digital kind nothing is asked of the documents.
    EXPECT_TRUE(system->configureChannelGenerators(0, sim::CounterChannels, record()));
}

TEST_F(GeneratorConfigurationTest, BoardsThatAreNotSetUpGetNoGenerators)
{
    setUpBoard(TAT_CAN, mixedLayout());
    // A board that is not set up counts as nothing to do rather than a failure: the answers are
    // true and no generator is requested.
    EXPECT_TRUE(system->configureGenerators(3));
    EXPECT_TRUE(system->configureGenerators(sim::QorinSystemSim::extraBoardNumber));
    EXPECT_TRUE(system->updateChannelGenerator(3, 0, 0));
    EXPECT_TRUE(acqSide->made.empty());
}

// Analog-output boards: AO 5 in "ConstOutput" and AO 6 in "StreamOutput" mode
// read back.
class OutputEchoConfigurationTest : public GeneratorConfigurationTest {
protected:
    void SetUp() override
    {
        GeneratorConfigurationTest::SetUp();
        auto layout = std::make_shared<qn_testing::FakeScanDescriptor>();
        add(*layout, "AO5", Analog, 5, 0, 32);
        add(*layout, "AO6", Analog, 6, 32, 32);
        layout->scanSize = 8;
        // The channel blocks are only filled in here; each test calls configureGenerators itself.
        record().m_ai_channels[5] = simAiBlock(1, 52, 3);
        record().m_ai_channels[6] = simAiBlock(1, 56, 3);
        setUpBoard(TAT_47XX_AO, layout);
        // Two scans of 8 bytes cover the 16 bytes of memory.
        ring.attach(8, 2, 1, memory.data());
        // The 0x55 pattern differs from both expected words, so a generator that writes nothing is
        // noticed.
        std::memset(memory.data(), 0x55, memory.size());
    }

    // Index 0 is AO5 and index 1 is AO6; word(1, 1) reads the four bytes from byte 12. Copying
    // avoids reading the byte array through a pointer of another type.
    uint32_t word(size_t scan, size_t index)
    {
        uint32_t value = 0;
        std::memcpy(&value, memory.data() + scan * 8 + index * 4, 4);
        return value;
    }

    // Declared before ring and therefore destroyed after it, so the ring never outlives the bytes
    // it points to.
    std::array<uint8_t, 16> memory {};
    acq_sim::MeasurementBuffer ring;
};

TEST_F(OutputEchoConfigurationTest, OutputModesGetTheBoardEchoesAttached)
{
    ASSERT_TRUE(system->configureGenerators(0));
    const RecordingAcqSystem::Made* constant = acqSide->find(0, 5);
    const RecordingAcqSystem::Made* stream = acqSide->find(0, 6);
    ASSERT_NE(constant, nullptr);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<sim::AnalogOutConstSampleGenerator>(constant->generator), nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<sim::QORINAOStreamSampleGenerator>(stream->generator), nullptr);

    // Attached: the constant follows its register, the stream reads all bits set
    // while the application has streamed nothing.
    ASSERT_EQ(system->registerWrite(0, 1, 0x520 + 4 * 5, 0x12345678), ApiSuccess);
    // 8 bytes * 2 scans * 4 blocks make 64 bytes. The buffer is attached but nothing is written to
    // it, which is the state of a stream that has not begun.
    std::array<uint8_t, 64> streamMemory {};
    ASSERT_TRUE(system->getBoardSim(0).getOutputBuffer().attach(8, 2, 4, streamMemory.data()));
    constant->generator->generate(ring, 2);
    stream->generator->generate(ring, 2);
    for (size_t scan = 0; scan < 2; ++scan) {
        EXPECT_EQ(word(scan, 0), 0x12345678u) << scan;
        EXPECT_EQ(word(scan, 1), 0xFFFFFFFFu) << scan;
    }
}

} // namespace qorin_system_sim_configuration_test
