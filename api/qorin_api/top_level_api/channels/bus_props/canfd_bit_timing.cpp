#include "qorin_api/top_level_api/channels/bus_props/canfd_props.h"

#include "qorin_api/top_level_api/PropertyXML/can_bit_timing.h"
#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/parameters/api_props/calculated_limits.h"
#include "qorin_api/top_level_api/channels/bus_props/canfd_channel_access.h"

#include <cmath>
#include <cstdlib>

namespace canfd_bit_timing_detail {

using namespace bus_prop_access;
using namespace canfd_channel_access;
using FdSettings = BOARD_CANFD_CHANNEL_PROP_EX;

// The sweep of a rebuilt list, in per cent.
constexpr float kSweepFrom = 50.0F;
constexpr float kSweepTo = 97.0F;
constexpr float kSweepStep = 0.1F;

struct Phase {
    int32_t index;
    int32_t FdSettings::*rate;
    CANBitTiming FdSettings::*timing;
    const char* rateNode;
};

constexpr Phase kNominal {0, &FdSettings::baudRate, &FdSettings::bitTiming, channelpropcan::canbaudrate};
constexpr Phase kData {1, &FdSettings::baudRateHigh, &FdSettings::bitTimingHigh, channelpropcan::canbaudratehigh};

const Phase& phaseOf(int32_t phase)
{
    return phase == 1 ? kData : kNominal;
}

std::shared_ptr<can::IfCANBackend> backendOf(int32_t nBoardNo)
{
    return PropCall(nBoardNo).board().getCANBackendIf();
}

int32_t setRate(const Phase& phase, int32_t nBoardNo, int32_t nChannelNo, uint32_t requested)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    int32_t& word = stored(nBoardNo, nChannelNo).*phase.rate;
    if (word == kParamNotUsed)
        return ERROR_CANFD_BAUDRATE_NOT_USED;
    const Prop::Property* node = modeNode(nBoardNo, nChannelNo, PropChannelCANFD, phase.rateNode);
    if (node == nullptr) {
        QORIN_LOG_ERROR("Property not found");
        return ERR_INTERNAL_ERROR;
    }
    if (!IsWithinProgLimits(nBoardNo, *node, requested))
        return ERROR_CANFD_BAUDRATE_NOT_VALID;
    const auto backend = backendOf(nBoardNo);
    if (!backend)
        return ERR_INTERNAL_ERROR;
    const auto entry = backend->getAchievableBaudRate(requested, phase.index, nChannelNo);
    if (!entry)
        return ERROR_CANFD_BAUDRATE_NOT_VALID;
    const uint32_t kept = rateWithinTolerance(requested, entry->baudRate) ? requested : entry->baudRate;
    store(nBoardNo, nChannelNo, word, static_cast<int32_t>(kept));
    if (PropertyMap* mode = currentModeMap(nBoardNo, nChannelNo); mode != nullptr)
        RefreshCANFDBitTimingChoices(nBoardNo, nChannelNo, phase.index, kept, *mode, nullptr, true);
    return kept == requested ? 0 : WARNING_CANFD_BAUDRATE_ADJUSTED;
}

int32_t setTiming(const Phase& phase, int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& wanted)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    PropertyMap* mode = currentModeMap(nBoardNo, nChannelNo);
    if (mode == nullptr) {
        QORIN_LOG_ERROR("Property not found");
        return ERR_INTERNAL_ERROR;
    }
    const auto rate = static_cast<uint32_t>(stored(nBoardNo, nChannelNo).*phase.rate);
    RefreshCANFDBitTimingChoices(nBoardNo, nChannelNo, phase.index, rate, *mode, &wanted, false);
    return 0;
}

int32_t storeTiming(const Phase& phase, int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& timing)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (modeNode(nBoardNo, nChannelNo, PropChannelCANFD, timingName(phase.index)) == nullptr) {
        QORIN_LOG_ERROR("Property not found");
        return ERR_INTERNAL_ERROR;
    }
    store(nBoardNo, nChannelNo, stored(nBoardNo, nChannelNo).*phase.timing, timing);
    return 0;
}

// Without a requested timing the channel's stored one, read back as its text (so without its
// prescaler), is what the choice aims at.
void reselect(int32_t nBoardNo, int32_t nChannelNo, int32_t phase, const CANBitTiming* requested,
              const std::vector<CANBitTiming>& allowed)
{
    CANBitTiming candidate {0.7F, 20, 0, 0, 0};
    if (requested != nullptr) {
        candidate = *requested;
    } else {
        std::string text;
        if (canFDBitTimingText(phase, nBoardNo, nChannelNo, timingName(phase), text) == 0)
            (void)parseCANBitTimingParameters(text, &candidate);
    }
    const CANBitTiming chosen = SelectCANFDBitTiming(candidate, allowed);
    if (phase == 1)
        (void)SetChannelPropCANFDBitTimingHighUnchecked(nBoardNo, nChannelNo, chosen);
    else
        (void)SetChannelPropCANFDBitTimingUnchecked(nBoardNo, nChannelNo, chosen);
}

int32_t timingDistance(int32_t a, int32_t b)
{
    return std::abs(a - b);
}

struct FdDefault {
    const char* node;
    int32_t FdSettings::*word;
};

constexpr std::array<FdDefault, 9> kFdDefaults {{
    {channelprop::used, &FdSettings::used},
    {channelpropcan::canbaudrate, &FdSettings::baudRate},
    {channelpropcan::canbaudratehigh, &FdSettings::baudRateHigh},
    {channelpropcan::canlistenonly, &FdSettings::listenOnly},
    {channelpropcan::cantermination, &FdSettings::termination},
    {channelpropcan::cansynccounter, &FdSettings::syncCounter},
    {channelpropcan::canloopback, &FdSettings::loopback},
    {channelpropcan::cantxselfacknowledge, &FdSettings::txAcknowledge},
    {channelpropcan::canstatusmessages, &FdSettings::statusMessages},
}};

} // namespace canfd_bit_timing_detail

using namespace canfd_bit_timing_detail;

int32_t SetChannelPropCANFDBaudRate(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)
{
    QN_CANFD_SETTER_TRACE();
    return setRate(kNominal, nBoardNo, nChannelNo, static_cast<uint32_t>(CanFDChnProp.baudRate));
}

int32_t SetChannelPropCANFDBaudRateHigh(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)
{
    QN_CANFD_SETTER_TRACE();
    return setRate(kData, nBoardNo, nChannelNo, static_cast<uint32_t>(CanFDChnProp.baudRateHigh));
}

int32_t SetChannelPropCANFDBitTiming(int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& wanted)
{
    QN_CANFD_SETTER_TRACE();
    return setTiming(kNominal, nBoardNo, nChannelNo, wanted);
}

int32_t SetChannelPropCANFDBitTimingHigh(int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& wanted)
{
    QN_CANFD_SETTER_TRACE();
    return setTiming(kData, nBoardNo, nChannelNo, wanted);
}

int32_t setCANFDBitTimingText(int32_t phase, int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                              const std::string& value)
{
    CANBitTiming wanted {};
    if (name != timingName(phase) || !parseCANBitTimingParameters(value, &wanted))
        return ERROR_CANFD_BITTIMING_PARAM_NOT_VALID;
    return phase == 1 ? SetChannelPropCANFDBitTimingHigh(nBoardNo, nChannelNo, wanted)
                      : SetChannelPropCANFDBitTiming(nBoardNo, nChannelNo, wanted);
}

int32_t SetChannelPropCANFDBitTimingUnchecked(int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& timing)
{
    QN_CANFD_SETTER_TRACE();
    return storeTiming(kNominal, nBoardNo, nChannelNo, timing);
}

int32_t SetChannelPropCANFDBitTimingHighUnchecked(int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& timing)
{
    QN_CANFD_SETTER_TRACE();
    return storeTiming(kData, nBoardNo, nChannelNo, timing);
}

CANBitTiming SelectCANFDBitTiming(CANBitTiming& wanted, const std::vector<CANBitTiming>& allowed)
{
    for (const CANBitTiming& timing : allowed)
        if (timing == wanted)
            return timing;
    if (wanted.SamplePoint < 0.5F)
        wanted.SamplePoint = 0.7F;
    if (allowed.empty())
        return wanted;
    const CANBitTiming* best = &allowed.front();
    for (auto p = allowed.begin() + 1; p != allowed.end(); ++p) {
        const float g = std::fabs(wanted.SamplePoint - best->SamplePoint);
        const float f = std::fabs(p->SamplePoint - wanted.SamplePoint);
        if (g < f)
            continue;
        const int32_t bestBtl = timingDistance(best->BTL, wanted.BTL);
        const int32_t btl = timingDistance(p->BTL, wanted.BTL);
        const bool segmentsAsNear = timingDistance(p->TSeg1, wanted.TSeg1) <= timingDistance(best->TSeg1, wanted.TSeg1) &&
                                    timingDistance(p->TSeg2, wanted.TSeg2) <= timingDistance(best->TSeg2, wanted.TSeg2);
        if (g > f || btl < bestBtl || (btl <= bestBtl && segmentsAsNear))
            best = &*p;
    }
    return *best;
}

void RefreshCANFDBitTimingChoices(int32_t nBoardNo, int32_t nChannelNo, int32_t phase, uint32_t bitRate,
                                  PropertyMap& mode, const CANBitTiming* wanted, bool rebuild)
{
    const auto backend = backendOf(nBoardNo);
    if (!backend)
        return;
    std::vector<CANBitTiming> allowed;
    if (rebuild) {
        allowed = backend->getBitTimingCandidates(phase, bitRate, nChannelNo, kSweepFrom, kSweepTo, kSweepStep);
        Prop::Property& node = *mode[timingName(phase)];
        node = Prop::Property {};
        node.getElements().reserve(allowed.size());
        std::string text;
        for (CANBitTiming& timing : allowed) {
            timing.SamplePoint = std::round(timing.SamplePoint * 1000.0F) / 1000.0F;
            node.getElements().emplace_back(ValueVariant(writeCANBitTimingParameters(text, timing, true)));
        }
        (void)backend->setBitTimingList(phase, nChannelNo, allowed);
    } else {
        (void)backend->getBitTimingList(phase, nChannelNo, &allowed);
    }
    reselect(nBoardNo, nChannelNo, phase, wanted, allowed);
}

int32_t SetChannelPropCANFDDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)
{
    QN_CANFD_SETTER_TRACE();
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const char* name = EnumToStr_CANFD(CanFDChnProp.mode, static_cast<int32_t>(kCanKindMode));
    PropertyMap* mode = prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, PropChannelCANFD, name);
    if (mode == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return -1;
    }
    FdSettings& record = stored(nBoardNo, nChannelNo);
    for (const FdDefault& entry : kFdDefaults)
        loadDefaultWord(*mode, entry.node, record.*entry.word, "ZAVUZ");
    // Without a backend there are no timings to offer.
    if (const auto backend = backendOf(nBoardNo)) {
        const CANBitTiming nominal = backend->getDefaultBitTiming();
        const CANBitTiming data = backend->getDefaultBitTimingHigh();
        RefreshCANFDBitTimingChoices(nBoardNo, nChannelNo, 0, static_cast<uint32_t>(record.baudRate), *mode, &nominal,
                                     true);
        RefreshCANFDBitTimingChoices(nBoardNo, nChannelNo, 1, static_cast<uint32_t>(record.baudRateHigh), *mode, &data,
                                     true);
    }
    markChanged(nBoardNo, nChannelNo);
    return 0;
}
