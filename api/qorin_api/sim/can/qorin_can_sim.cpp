/*
 * Holds the settings of the classic CAN channels and writes them out as XML. Each method that
 * takes a channel number checks it before indexing the channel list, so a refused call returns
 * false and changes nothing. Configuring replaces the whole record of a channel, while starting
 * and stopping touch only its started flag.
 */
#include "qorin_api/sim/can/qorin_can_sim.h"

#include "qorin_api/low_level_api/can_records.h"

#include <fmt/format.h>

namespace sim {

CANChannelState::CANChannelState(uint16_t cnfWord, uint8_t cnf3Byte, uint8_t listenOnlyFlag, int32_t syncCounter)
    : cnf1(static_cast<uint8_t>(cnfWord & 0xFF)), cnf2(static_cast<uint8_t>(cnfWord >> 8)), cnf3(cnf3Byte),
      listenOnly(listenOnlyFlag), counter(syncCounter)
{
}

bool QorinCANSim::setChannelConfig(int channel, const QorinCanChannelSettings& settings)
{
    // The cast turns a negative counter into a huge unsigned value, so one comparison lets through
    // just 0, 1 and 2; -1 becomes 4294967295 and is refused.
    if (static_cast<uint32_t>(settings.syncCounter) > 2 || !isChannel(channel))
        return false;
    const auto cnfWord = static_cast<uint16_t>(settings.cnf1 | settings.cnf2 << 8);
    // The assignment also resets started, so a running channel has to be started again after it.
    channels_[static_cast<size_t>(channel)] =
        CANChannelState(cnfWord, settings.cnf3, settings.listenOnly != 0 ? 1 : 0, settings.syncCounter);
    return true;
}

bool QorinCANSim::startChannel(int channel)
{
    if (!isChannel(channel))
        return false;
    channels_[static_cast<size_t>(channel)].started = true;
    return true;
}

bool QorinCANSim::stopChannel(int channel)
{
    if (!isChannel(channel))
        return false;
    channels_[static_cast<size_t>(channel)].started = false;
    return true;
}

pugi::xml_node QorinCANSim::exportState(pugi::xml_node node, uint32_t channelMask)
{
    for (uint32_t channel = 0; channel < channelCount; ++channel) {
        // Mask 0x5 reports channels 0 and 2.
        if ((channelMask & (1u << channel)) == 0)
            continue;
        const CANChannelState& state = channels_[channel];
        pugi::xml_node element = appendCanSimElement(node, channel, "QorinCANSim");
        pugi::xml_node cnf = element.append_child("CNF");
        cnf.append_attribute("cnf1") = fmt::format("{:02x}", state.cnf1).c_str();
        cnf.append_attribute("cnf2") = fmt::format("{:02x}", state.cnf2).c_str();
        cnf.append_attribute("cnf3") = fmt::format("{:02x}", state.cnf3).c_str();
        element.append_child("Counter").text() = fmt::format("{}", state.counter).c_str();
        element.append_child("ListenOnly").text() = boolText(state.listenOnly != 0);
    }
    return node;
}

} // namespace sim
