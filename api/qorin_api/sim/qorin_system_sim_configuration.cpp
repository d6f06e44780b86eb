// The sample generators of the simulated boards: one per used channel, chosen
// by the channel's kind and settings.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/digital_in_out_sample_generator.h"
#include "qorin_api/sim/if_qorin_sample_data_generator.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_register_tables.h"
#include "qorin_api/model/scandescriptor/scan_descriptor_data.h"

#include <pugixml.hpp>
#include <strings.h>

#include <array>
#include <string>

namespace sim {

namespace generator_config {

// Chooses and installs the sample generators that acqSystem_ holds by board, channel and kind. A
// full setup refreshes the board's XML, clears the board's generators and builds new ones, from
// the device record for analog and counter channels and from the scan descriptor and XML documents
// for digital ones. An update of one channel instead replaces a generator that already exists. A
// board number without a simulation leaves nothing to build and counts as success in both.
constexpr int32_t constOutputMode = 52;
constexpr int32_t streamOutputMode = 56;
constexpr int32_t shortInputType = 0;

const char* analogGeneratorName(const tagBOARD_AI_CHANNEL_PROP& block, int channel)
{
    // Only the low 16 bits select the mode, so 0x10034 is compared as 0x34, which is 52 and
    // matches constOutputMode. Both output modes are tested before the input type and therefore
    // win over it.
    const int32_t mode = static_cast<int32_t>(block.Mode) & 0xFFFF;
    if (mode == constOutputMode)
        return "QORINAOConstantSampleGenerator";
    if (mode == streamOutputMode)
        return "QORINAOStreamSampleGenerator";
    if (block.InputType == shortInputType)
        return "ConstantSignalAnalogSampleGenerator";
    static constexpr std::array<const char*, 4> periodic = {"ModulatedAnalogSampleGenerator",
        "TriangularAnalogSampleGenerator", "SawtoothAnalogSampleGenerator", "ImpulseTrainAnalogSampleGenerator"};
    // Channels share a signal in pairs and the pattern repeats every eight: 0 and 1 are modulated,
    // 6 and 7 impulse trains, and channel 13 gives 13 % 8 / 2 = 2, a sawtooth. The channel must
    // not be negative, which configureAnalogGenerator() ensures.
    return periodic[static_cast<size_t>(channel % 8 / 2)];
}

bool equalsIgnoringCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// A "Discret" channel of the group whose "Mode" is "DIO" makes the group echo
// the outputs.
bool isInOutGroup(const pugi::xpath_node_set& channels, const std::string& group)
{
    for (const pugi::xpath_node& channel : channels) {
        const pugi::xml_node node = channel.node();
        // pugixml returns an empty string, not null, for a missing attribute or child, so
        // strcasecmp gets valid pointers even for incomplete nodes.
        if (equalsIgnoringCase(node.attribute("DiGroup").value(), group.c_str()) &&
            equalsIgnoringCase(node.child("Mode").text().get(), "DIO"))
            return true;
    }
    return false;
}

} // namespace generator_config

namespace gc = generator_config;

QorinBoardSim* QorinSystemSim::configurableBoard(int board)
{
    // The cast turns a negative number into a huge one, for example -1 into 4294967295, so one
    // comparison rejects both ends of the range before route() is called.
    return static_cast<uint32_t>(board) < boards_.size() ? route(board) : nullptr;
}

bool QorinSystemSim::configureGenerators(int board)
{
    if (configurableBoard(board) == nullptr)
        return true;
    IfBoardAccess& access = boardAccess();
    access.RefreshBoardConfigXML(board);
    // The channel methods return early for unused channels, so without this clearing a channel
    // switched off since the last setup would keep its old generator.
    acqSystem_->clearGenerators(static_cast<uint32_t>(board));
    return configureChannelGenerators(board, AllChannelKinds, access.getDeviceRecord(board));
}

bool QorinSystemSim::configureChannelGenerators(int board, uint32_t kinds, const QorinDeviceRecord& record)
{
    if ((kinds & AnalogChannels) != 0) {
        for (int channel = 0; channel < kAiChannelBlocks; ++channel)
            configureAnalogGenerator(board, channel, record);
    }
    if ((kinds & CounterChannels) != 0) {
        for (int counter = 0; counter < kCounterChannelBlocks; ++counter)
            configureCounterGenerator(board, counter, record);
    }
    if ((kinds & BoardCounterChannels) != 0)
        configureBoardCounterGenerator(board, 0, record);
    // Only the digital result is passed on; the analog and counter methods return true on every
    // path, so ignoring theirs above loses nothing.
    return (kinds & DigitalChannels) != 0 ? configureDigitalGenerators(board) : true;
}

bool QorinSystemSim::configureChannelGenerator(
    int board, uint32_t selector, int channel, const QorinDeviceRecord& record)
{
    // The selector must be a single kind here; a combination of kinds reaches the default case and
    // configures nothing.
    switch (selector) {
    case AnalogChannels:
        return configureAnalogGenerator(board, channel, record);
    case CounterChannels:
        return configureCounterGenerator(board, channel, record);
    case BoardCounterChannels:
        return configureBoardCounterGenerator(board, channel, record);
    // Digital generators are built for the whole board in configureDigitalGenerators(), so there
    // is no way to configure just one.
    case DigitalChannels:
        return false;
    default:
        return true;
    }
}

bool QorinSystemSim::configureAnalogGenerator(int board, int channel, const QorinDeviceRecord& record)
{
    if (channel < 0 || channel >= kAiChannelBlocks)
        return true;
    const tagBOARD_AI_CHANNEL_PROP& block = record.m_ai_channels[static_cast<size_t>(channel)];
    if (block.Used != 1)
        return true;
    const auto generator = acqSystem_->setGenerator(
        static_cast<uint32_t>(board), Analog, channel, gc::analogGeneratorName(block, channel));
    // Only generators that implement this interface need to know their board; for others, and for
    // a null generator, the cast gives null and the step is skipped.
    if (auto echo = std::dynamic_pointer_cast<IfQorinSampleDataGenerator>(generator))
        echo->attachToBoard(board);
    return true;
}

namespace generator_config {

// A counter (or the board counter) and its sub-counter.
void configureCounterPair(acq_sim::IfAcqSystemSim& acqSystem, int board, int channel,
    const QorinCounterChannelBlock& block, int32_t kind, int32_t subKind, int increment, int divider)
{
    // An unused counter ends the work for its sub-counter too, even if subCounterUsed is set.
    if (block.used != 1)
        return;
    const auto generator =
        acqSystem.setGenerator(static_cast<uint32_t>(board), kind, channel, "DefaultCounterSampleGenerator");
    if (generator) {
        generator->setParam("SET_INCREMENT", std::to_string(increment));
        generator->setParam("SET_DIVIDER", std::to_string(divider));
    }
    if (block.subCounterUsed != 1)
        return;
    const auto sub =
        acqSystem.setGenerator(static_cast<uint32_t>(board), subKind, channel, "DefaultSubCounterSampleGenerator");
    if (sub)
        sub->setParam("SET_SUBCOUNTER_VALUE", "80");
}

} // namespace generator_config

bool QorinSystemSim::configureCounterGenerator(int board, int counter, const QorinDeviceRecord& record)
{
    if (counter < 0 || counter >= kCounterChannelBlocks)
        return true;
    // The increment grows with the counter index so that counters can be told apart: counter 0
    // steps by 1 and counter 3 by 4, each with divider 3.
    gc::configureCounterPair(*acqSystem_, board, counter, record.m_counter_channels[static_cast<size_t>(counter)],
        Counter, CounterSub, counter + 1, 3);
    return true;
}

bool QorinSystemSim::configureBoardCounterGenerator(int board, int boardCounter, const QorinDeviceRecord& record)
{
    if (boardCounter < 0 || boardCounter >= kBoardCounterChannelBlocks)
        return true;
    gc::configureCounterPair(*acqSystem_, board, boardCounter,
        record.m_board_counters[static_cast<size_t>(boardCounter)], BoardCounter, BoardCounterSub, 1, 1);
    return true;
}

bool QorinSystemSim::configureDigitalGenerators(int board)
{
    IfBoardAccess& access = boardAccess();
    QorinBoardSim* sim = configurableBoard(board);
    if (sim == nullptr)
        return true;

    // The DiGroup attributes are written into a private copy, so the shared configuration document
    // stays unchanged for its other users. With no shared document the copy is empty, no group
    // matches and the default digital generator is chosen.
    pugi::xml_document config;
    if (const auto shared = access.getConfigDocShared(board))
        config.reset(*shared);
    const pugi::xpath_node_set configured =
        config.document_element().select_nodes("Channel/*[starts-with(local-name(), 'Discret')]");
    if (const auto properties = access.getPropertyDocShared(board)) {
        const pugi::xpath_node_set declared =
            properties->document_element().select_nodes("ChannelProperties/*[starts-with(local-name(), 'Discret')]");
        // The two lists are paired by position, not by name, and the shorter one sets the limit:
        // with 8 declared and 6 configured channels, the last 2 declared ones are ignored.
        for (size_t i = 0; i < declared.size() && i < configured.size(); ++i) {
            const pugi::xml_attribute group = declared[i].node().attribute("DiGroup");
            if (!group)
                continue;
            pugi::xml_node target = configured[i].node();
            pugi::xml_attribute copy = target.attribute("DiGroup");
            if (!copy)
                copy = target.append_attribute("DiGroup");
            copy.set_value(group.value());
        }
    }

    int groupNumber = 0;
    for (const acq_common::ScanEntry& entry : sim->getScanDescriptor(0).getEntries()) {
        if (entry.ChannelType != Discret)
            continue;
        // Groups are numbered by counting only the Discret entries in descriptor order, so an
        // analog entry followed by two Discret ones gives DI0 and DI1. The number advances even
        // when no generator is created, while the generator itself is stored under the entry's
        // ChannelNr.
        const std::string group = "DI" + std::to_string(groupNumber++);
        const char* name =
            gc::isInOutGroup(configured, group) ? "DigitalInOutSampleGenerator" : "DefaultDigitalSampleGenerator";
        const auto generator = acqSystem_->setGenerator(
            static_cast<uint32_t>(board), Discret, static_cast<int32_t>(entry.ChannelNr), name);
        if (!generator)
            continue;
        generator->setParam("SET_TOGGLE_INTERVAL", "3");
        if (auto echo = std::dynamic_pointer_cast<DigitalInOutSampleGenerator>(generator))
            echo->attachToRegisters(&sim->bars());
    }
    return true;
}

bool QorinSystemSim::updateChannelGenerator(int board, int channel, int channelType)
{
    IfBoardAccess& access = boardAccess();
    // This refresh comes before the early returns below, so it happens even when no generator is
    // replaced.
    if (channelType == 2)
        access.RefreshBoardConfigXML(board);
    // The first code is the channel selector, the second the generator kind.
    const SimChannelUpdateCodes* rule = channelType < 0 ? nullptr : findSimChannelUpdateCodes(static_cast<uint32_t>(channelType));
    if (rule == nullptr)
        return false;
    if (configurableBoard(board) == nullptr)
        return true;
    const int simType = access.getSimulationInfo(board).SimType;
    if (simType == SimTypePreinit || simType == SimTypePreinitMarker)
        return true;

    const auto n = static_cast<uint32_t>(board);
    const auto kind = static_cast<int32_t>(rule->second);
    // Only an existing generator is replaced; a channel without one is left for the full setup in
    // configureGenerators().
    if (!acqSystem_->hasGenerator(n, channel, kind) || !acqSystem_->removeGenerator(n, channel, kind))
        return true;
    // The sub-counter goes with its counter, because the rebuild adds one only if the record still
    // uses it and would otherwise leave the old one in place.
    if (kind == Counter)
        acqSystem_->removeGenerator(n, channel, CounterSub);
    else if (kind == BoardCounter)
        acqSystem_->removeGenerator(n, channel, BoardCounterSub);
    return configureChannelGenerator(board, rule->first, channel, access.getDeviceRecord(board));
}

} // namespace sim
