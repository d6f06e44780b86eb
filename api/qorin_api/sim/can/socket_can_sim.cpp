/*
 * Keeps the settings of simulated SocketCAN interfaces in a map keyed by interface name and
 * reports them as XML. The setters share one helper that creates an entry on first use and changes
 * only the fields concerned, so settings made in any order add up in the same entry. The limits
 * and the clock are constants, the same for every name. Setters and getters return 0 on success
 * and -1 when a pointer they need is null.
 */
#include "qorin_api/sim/can/socket_can_sim.h"

#include <fmt/format.h>

#include <cstddef>

namespace sim {

// The records are the kernel's; the report and the limits rely on their layout.
static_assert(sizeof(can_bittiming) == 8 * sizeof(uint32_t));
static_assert(offsetof(can_bittiming, bitrate) == 0 && offsetof(can_bittiming, sample_point) == 4 &&
              offsetof(can_bittiming, tq) == 8 && offsetof(can_bittiming, prop_seg) == 12 &&
              offsetof(can_bittiming, phase_seg1) == 16 && offsetof(can_bittiming, phase_seg2) == 20 &&
              offsetof(can_bittiming, sjw) == 24 && offsetof(can_bittiming, brp) == 28);
// The 16 bytes in front are the name array; eight 32-bit limits follow, which puts the last one,
// brp_inc, at 16 + 7 * 4 = 44.
static_assert(sizeof(can_bittiming_const) == 16 + 8 * sizeof(uint32_t));
static_assert(offsetof(can_bittiming_const, tseg1_min) == 16 && offsetof(can_bittiming_const, brp_inc) == 44);
static_assert(sizeof(can_clock) == sizeof(uint32_t) && offsetof(can_clock, freq) == 0);

namespace {

// The constants below are initialised by position, so reordering these fields would silently shift
// their values: {2, 256, 2, 128, ...} means tseg1 from 2 to 256 and tseg2 from 2 to 128.
struct BitTimingLimits {
    uint32_t tseg1Min, tseg1Max, tseg2Min, tseg2Max, sjwMax, brpMin, brpMax, brpInc;
};
constexpr BitTimingLimits nominalLimits {2, 256, 2, 128, 128, 1, 512, 1};
constexpr BitTimingLimits dataLimits {1, 32, 1, 16, 16, 1, 32, 1};

// Writes the eight numeric limits and leaves the name array of the record as the caller had it.
int fillLimits(can_bittiming_const* limits, const BitTimingLimits& from)
{
    if (limits == nullptr)
        return -1;
    limits->tseg1_min = from.tseg1Min;
    limits->tseg1_max = from.tseg1Max;
    limits->tseg2_min = from.tseg2Min;
    limits->tseg2_max = from.tseg2Max;
    limits->sjw_max = from.sjwMax;
    limits->brp_min = from.brpMin;
    limits->brp_max = from.brpMax;
    limits->brp_inc = from.brpInc;
    return 0;
}

void writeSocketBitTiming(pugi::xml_node node, const char* name, const can_bittiming& timing)
{
    pugi::xml_node element = node.append_child(name);
    // The order of this array is the order of the attributes in the report, which differs from the
    // order of the fields in the struct.
    const std::pair<const char*, uint32_t> fields[] = {
        {"bitrate", timing.bitrate},       {"samplepoint", timing.sample_point}, {"tq", timing.tq},
        {"brp", timing.brp},               {"prop_seg", timing.prop_seg},        {"phase_seg1", timing.phase_seg1},
        {"phase_seg2", timing.phase_seg2},
    };
    for (const auto& [attribute, value] : fields)
        element.append_attribute(attribute) = fmt::format("{}", value).c_str();
}

const char* ifStateText(uint8_t state)
{
    // An entry created by another setter still has state 0 and is reported as "invalid", as is any
    // value other than 1 and 2.
    switch (state) {
    case SocketCanSim::ifStateUp:
        return "up";
    case SocketCanSim::ifStateDown:
        return "down";
    default:
        return "invalid";
    }
}

} // namespace

template <class Change>
int SocketCanSim::update(const char* name, Change change)
{
    // This has to come before the map lookup, because building a std::string key from a null
    // pointer is undefined.
    if (name == nullptr)
        return -1;
    change(interfaces_[name]);
    return 0;
}

int SocketCanSim::setIfState(const char* name, uint8_t state)
{
    return update(name, [state](InterfaceState& entry) { entry.ifState = state; });
}

int SocketCanSim::setBitTimings(const char* name, const can_bittiming* nominal, const can_bittiming* data)
{
    // Both records are required, so a call never replaces one timing and leaves the other old. The
    // lambda may capture the bare pointers because update runs it before returning, and the entry
    // receives copies.
    if (nominal == nullptr || data == nullptr)
        return -1;
    return update(name, [nominal, data](InterfaceState& entry) {
        entry.bitTiming = *nominal;
        entry.dataBitTiming = *data;
    });
}

int SocketCanSim::setLoopBack(const char* name, bool on)
{
    return update(name, [on](InterfaceState& entry) { entry.loopBack = on; });
}

int SocketCanSim::setListenOnly(const char* name, bool on)
{
    return update(name, [on](InterfaceState& entry) { entry.listenOnly = on; });
}

int SocketCanSim::setOneShotMode(const char* name, bool on)
{
    return update(name, [on](InterfaceState& entry) { entry.oneShotMode = on; });
}

int SocketCanSim::getBitTimingConst(const char*, can_bittiming_const* limits) const
{
    return fillLimits(limits, nominalLimits);
}

int SocketCanSim::getDataBitTimingConst(const char*, can_bittiming_const* limits) const
{
    return fillLimits(limits, dataLimits);
}

int SocketCanSim::getClock(const char*, can_clock* clock) const
{
    if (clock == nullptr)
        return -1;
    clock->freq = clockHz;
    return 0;
}

pugi::xml_node SocketCanSim::exportState(pugi::xml_node node, uint32_t channelMask)
{
    // One pass for each bit of the mask; a shift by 32 would be undefined.
    for (uint32_t channel = 0; channel < 32; ++channel) {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        // Channel 3 looks up "can3". Using find rather than the index operator keeps a report from
        // creating entries, so a selected channel that was never configured is left out.
        const auto found = interfaces_.find(fmt::format("can{}", channel));
        if (found == interfaces_.end())
            continue;
        const InterfaceState& state = found->second;
        pugi::xml_node element = appendCanSimElement(node, channel, "SocketCANSim");
        writeSocketBitTiming(element, "BitTiming", state.bitTiming);
        writeSocketBitTiming(element, "DataSegmentBitTiming", state.dataBitTiming);
        element.append_child("ListenOnly").text() = boolText(state.listenOnly);
        element.append_child("LoopBack").text() = boolText(state.loopBack);
        element.append_child("OneShotMode").text() = boolText(state.oneShotMode);
        element.append_child("IfState").text() = ifStateText(state.ifState);
    }
    return node;
}

} // namespace sim
