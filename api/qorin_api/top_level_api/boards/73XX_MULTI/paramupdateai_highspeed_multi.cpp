/*
 * Brings one analog input channel's hardware in line with its record: excitation DACs, shunt DAC,
 * supply PWM, two port expanders, digital filters and linearization table. updateChannel runs
 * these steps in a fixed order, because the excitation current range must be switched at the right
 * moment relative to the DACs. m_was_low_current carries the last known range from one update to
 * the next; initCmod seeds it from the chip. finalizeUpdate then rewrites the expander bits that
 * depend on all channels.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/hw_linearization.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/linearization_slots.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/excitation_hsmulti.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace paramupdateai {
namespace hsmulti_updater_detail {

using front_end_73xx::foldStep;
using front_end_73xx::logStep;

constexpr int32_t kMicroampere = 0x21006;
constexpr int32_t kMilliampere = 0x21003;
constexpr uint32_t kModeCan = 12;

// Indexed by the layout number that layoutOf returns: 0 for four channels, 1 for eight.
constexpr int kChannelsByLayout[] = {4, 8};
constexpr HighPassCoupling kCouplings[] = {{1, 0}, {2, 1}};
constexpr float kReplacedHighPass[] = {0.16F};
const Ai73xxVariant kHighSpeedMulti {
    .map = kHighSpeedMultiChannelMap,
    .channelsByLayout = kChannelsByLayout,
    .couplingOfHighPass = kCouplings,
    // "Auto" with a digital high-pass always gives the one AC coupling.
    .autoCouplingSplitHz = std::numeric_limits<float>::infinity(),
    .autoHighPassReplaced = kReplacedHighPass,
    .modeDependentScaling = true,
};

constexpr uint32_t kBar1 = 1;
constexpr uint32_t kBasePwmRegister = 236;
constexpr uint32_t kExpansionPwmRegister = 240;
// The PWM has no codes 38 and 39: higher codes are reached through 37 after a pause.
constexpr int kPwmStep = 37;
constexpr uint32_t kPwmStepMs = 10;
constexpr size_t kLowCurrentBit = 23;
// Bits 20 to 22 are the completion field at 7, the value used when no completion resistor is asked
// for.
constexpr uint32_t kRestImage = (1u << 6) | (1u << 20) | (1u << 21) | (1u << 22);

// Null when the board has no backends, so callers must test the result.
std::shared_ptr<cal::IfCalAccess> calAccessOf(const QorinBoard& board)
{
    const auto backends = board.getBackends();
    return backends != nullptr ? backends->getCalAccess() : nullptr;
}

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace hsmulti_updater_detail

using namespace hsmulti_updater_detail;

ChannelUpdateAI_HighSpeed_Multi::ChannelUpdateAI_HighSpeed_Multi(int boardno)
    : ChannelUpdateAI_73xx(boardno, layoutOf(boardno), kHighSpeedMulti),
      m_bridgeShuntExcitation(kMicroampere, "AI_BridgeShunt", "BridgeShunt"),
      m_iepeExcitation(hsmulti_updater_detail::kMilliampere, "AI_IEPEExcCur", "IEPEExcCur")
{
}

// Static, because the constructor needs the layout for its base class before the object exists,
// and the CAN updater needs it without an object. A missing device record or any count other than
// 8 gives layout 0.
uint32_t ChannelUpdateAI_HighSpeed_Multi::layoutOf(int boardno)
{
    const QorinDeviceRecord* record = board_plugins::boardOf(boardno).getDeviceRecord();
    return record != nullptr && record->m_channel_counts.ai == 8 ? 1 : 0;
}

// The layout is tested first because it indexes the array in the last condition.
bool ChannelUpdateAI_HighSpeed_Multi::isPlaced(uint32_t layout, int channelno)
{
    return layout < std::size(kChannelsByLayout) && channelno >= 0 && channelno < kChannelsByLayout[layout];
}

int ChannelUpdateAI_HighSpeed_Multi::initHardwareInfo()
{
    const QorinDeviceRecord* record = board_plugins::boardOf(static_cast<int>(m_boardno)).getDeviceRecord();
    // -1 has every bit set and would pass the 0x200 test, so it is ruled out beforehand.
    if (record != nullptr && record->m_feature_bits != -1 && (record->m_feature_bits & 0x200) != 0)
        readHardwareInfo();
    return 0;
}

// After the checks at the top no failure ends the update: each step's code is folded into the
// result and the next step runs. The early returns come before the indicator bits are touched, so
// a refused channel does not stay marked as being updated.
int ChannelUpdateAI_HighSpeed_Multi::updateChannel(int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    if (!isPlaced(m_layout, channelno))
        return ERR_AI_CHANNEL_NOT_VALID;
    const int boardno = static_cast<int>(m_boardno);
    QorinBoard& board = board_plugins::boardOf(boardno);
    tagBOARD_AI_CHANNEL_PROP* record = channelRecord(channelno);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const ChannelI2CLocation location = i2cLocationOf(channelno);
    const bool isFirst = channelno == 0;

    // Both indicator bits 0 while the channel is being updated.
    Set_TCA6424_ChannelBits(boardno, channelno, 1, 1);

    ExcitationDacs excitation;
    int result = excitationDacValues(qorinTraceScope, boardno, channelno, *record, m_iepeExcitation, excitation);
    const bool lowCurrent = excitation.currentTag != 0;
    uint16_t shuntCode = 0;
    result = combineResult(result, bridgeShuntCode(qorinTraceScope, boardno, channelno, *record, m_bridgeShuntExcitation,
                                                   shuntCode));
    // Written for every channel: code 0 replaces a shunt current left over from an earlier Bridge
    // setting.
    updateMCP4725(m_board, location, shuntCode);

    // The current range must leave the low range before the front end switches it over.
    const bool leavesLowRange = m_was_low_current && !lowCurrent;
    QORIN_LOG_DEBUG("Excitation current was low? {}", yesNo(m_was_low_current));
    QORIN_LOG_DEBUG("Excitation current is low now? {}", yesNo(lowCurrent));
    // Stored only now, since leavesLowRange above compares the previous range with the new one.
    m_was_low_current = lowCurrent;
    // Clamps instead of cutting off the upper bits: 70000 becomes 65535, where a bare cast would
    // give 4464.
    const auto codeOf = [](const ExcVals& dac) { return static_cast<uint16_t>(std::min<uint32_t>(dac.dac, 0xFFFF)); };
    if (leavesLowRange)
        result = foldStep(qorinTraceScope, result,
                          updateAD5667(m_board, location, codeOf(excitation.voltage), codeOf(excitation.current)));

    // A negative code (a negative voltage) would reach the byte as a code near full scale.
    const int pwm = std::max(0, pwmCodeForVoltage(excitation.voltage.value));
    const LocationInfo place = boardLocationOf(channelno);
    // Example: code 60 is written as 37, then after 10 ms as 60, while code 30 goes out directly.
    if (pwm > kPwmStep) {
        result = foldStep(qorinTraceScope, result, setPwm(boardno, place, kPwmStep));
        configurableSleep(kPwmStepMs);
    }
    result = foldStep(qorinTraceScope, result, setPwm(boardno, place, static_cast<uint8_t>(pwm)));

    result = foldStep(qorinTraceScope, result,
                      updateTCA6408_2(
                          m_board, location, [&](Image8& image) { return fillTCA6408_2(*record, isFirst, image); },
                          false));

    // An AC coupled channel has no use for the smallest range.
    const std::vector<float> excluded =
        determineCoupling(boardno, channelno, *record).first != 0 ? std::vector<float> {0.1F} : std::vector<float> {};
    const std::shared_ptr<cal::IfCalAccess> calAccess = calAccessOf(board);
    _sValNode definition;
    _sValNode calibration;
    // Both lookups must succeed. If either fails, both nodes are emptied, so a range definition is
    // never combined with a calibration that was not found.
    if (calAccess == nullptr || calAccess->getHWRangeNode(boardno, channelno, cal::eHWRRANGEDEF, excluded, definition) != 0 ||
        calAccess->getHWRangeNode(boardno, channelno, cal::eHWRBASECAL, excluded, calibration) != 0) {
        definition = {};
        calibration = {};
    }
    // Must precede the TCA6424 update, whose 1 MOhm bit depends on HWRangeNode0.ID. The pointer
    // leads to the channel's own record, so the nodes stay there after the update.
    record->HWRangeNode0 = definition;
    record->HWRangeNode1 = calibration;

    const bool lowCurrentBit = excitation.currentTag == 1;
    result = foldStep(qorinTraceScope, result,
                      updateTCA6424(
                          m_board, location,
                          [&](Image24& image) { return fillTCA6424(channelno, *record, lowCurrentBit, isFirst, image); },
                          false));
    // The counterpart of the earlier DAC write; exactly one of the two runs. When the channel
    // enters the low range or keeps its range, the front end is set first and the DACs follow.
    if (!leavesLowRange)
        result = foldStep(qorinTraceScope, result,
                          updateAD5667(m_board, location, codeOf(excitation.voltage), codeOf(excitation.current)));

    result = foldStep(qorinTraceScope, result, updateDigitalFilters(channelno));

    MappingInterpolatorUpdater slots(kHighSpeedMultiChannelMap, static_cast<int32_t>(m_layout));
    // Without a property document the table writer gets an empty node.
    const pugi::xml_document* properties = board.getPropertyDoc();
    result = foldStep(qorinTraceScope, result,
                      QorinLinearization::TableBaseLinearization::writeChannelTable(
                          slots, board.getChannelLinearization(channelno),
                          properties != nullptr ? properties->document_element() : pugi::xml_node(), *record, boardno,
                          channelno));

    // Ends the updating state set at the top, also when steps in between have failed. The last
    // argument stays 1 only for a CAN channel.
    Set_TCA6424_ChannelBits(boardno, channelno, 1, record->Mode == hsmulti_updater_detail::kModeCan ? 1 : 0);
    return result;
}

// Only channel 0 needs this second pass: its expander holds the source selection for the whole
// board, worked out from the records of all channels as they stand at this call. The per-channel
// update clears those bits elsewhere.
int ChannelUpdateAI_HighSpeed_Multi::finalizeUpdate()
{
    QORIN_TRACE_SCOPE(4, "void");
    tagBOARD_AI_CHANNEL_PROP* record = channelRecord(0);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    return foldStep(qorinTraceScope, 0,
                    updateTCA6408_2(
                        m_board, i2cLocationOf(0), [&](Image8& image) { return fillTCA6408_2(*record, true, image); },
                        false));
}

// The rest image has bit 23 clear. With keepCmod the bit is read back from the chip and carried
// over, so a channel in the low current range stays in it; without keepCmod there is no I2C read.
std::bitset<24> ChannelUpdateAI_HighSpeed_Multi::relayRestImage(const ChannelI2CLocation& location, bool keepCmod)
{
    std::bitset<24> image(kRestImage);
    if (keepCmod && getCmodState(location) != 0)
        image.set(kLowCurrentBit);
    return image;
}

// Takes the current range from bit 23 of the chip, so that the next updateChannel can tell whether
// it leaves the low range. A failed read counts as not low.
int ChannelUpdateAI_HighSpeed_Multi::initCmod(const ChannelI2CLocation& location)
{
    QORIN_TRACE_SCOPE(4, "void");
    std::bitset<24> image;
    const int read = readTCA6424(m_board, location, image);
    logStep(qorinTraceScope, read);
    m_was_low_current = read <= 0 && image[kLowCurrentBit];
    return combineResult(0, read);
}

// Reads the same bit as initCmod but leaves m_was_low_current alone. The read's code is only
// logged: 0 stands for a clear bit as well as for a failed read.
int ChannelUpdateAI_HighSpeed_Multi::getCmodState(const ChannelI2CLocation& location)
{
    QORIN_TRACE_SCOPE(4, "void");
    std::bitset<24> image;
    const int read = readTCA6424(m_board, location, image);
    logStep(qorinTraceScope, read);
    return read <= 0 && image[kLowCurrentBit] ? 1 : 0;
}

int ChannelUpdateAI_HighSpeed_Multi::setPwm(int boardno, const LocationInfo& location_info, uint8_t pwm)
{
    QORIN_TRACE_SCOPE(4,
                      " int boardno = {}, int location_info.hw_channel_a_h = {}, int location_info.location = {}, "
                      "uint8 pwm = {},",
                      boardno, location_info.hw_channel_a_h, location_info.location, pwm);
    const uint32_t offset = location_info.location == Base ? kBasePwmRegister : kExpansionPwmRegister;
    // Each register holds four channels, one byte apiece. Hardware channel 5 gives 5 % 4 = 1 and a
    // shift of 8, so code 0x25 is written as 0x2500 under the mask 0xFF00, and the other three
    // bytes are outside the mask.
    const uint32_t shift = 8u * (static_cast<uint32_t>(location_info.hw_channel_a_h) % 4u);
    const int result = board_plugins::replaceRegisterBits(boardno, kBar1, offset, 0xFFu << shift,
                                                          static_cast<uint32_t>(pwm) << shift);
    logStep(qorinTraceScope, result);
    return result;
}

} // namespace paramupdateai
