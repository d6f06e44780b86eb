/*
 * Carries a channel's stored settings to the hardware, chip by chip: mode register, excitation
 * DAC, two expanders, filters, linearisation table. The expander updaters receive lambdas that
 * call the fill methods, which edit the image passed in and leave the other bits as they find
 * them. Step codes are folded into one result, so a failing step does not stop the later ones.
 * Channel 0's images also depend on the input types of the whole board, which is why
 * finalizeUpdate builds them again after the channels of a pass.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdateai_73xx_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/hw_linearization.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/input_mode_bits.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/linearization_slots.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

namespace paramupdateai {
namespace acc_73xx_detail {

using front_end_73xx::foldStep;
using front_end_73xx::logStep;

constexpr uint32_t kModeCalibration = 0;
constexpr uint32_t kModeVoltage = 1;
constexpr uint32_t kModeIepe = 4;
constexpr int kModeOff = 55;

constexpr uint32_t kInputShort = 0;
constexpr uint32_t kInputCalSource = 1;
constexpr uint32_t kInputInput = 2;
constexpr uint32_t kInputDiff = 4;
constexpr uint32_t kInputExtRef = 33;
constexpr uint32_t kInputIepeBias = 38;

constexpr uint32_t kInputImpedance1M = 2;
constexpr int32_t kMilliampere = 0x21003;

constexpr int kAccelerometerChannels[] = {8};
constexpr HighPassCoupling kAccelerometerCouplings[] = {{1, 0}, {2, 1}, {3, 2}};
constexpr float kAccelerometerReplacedHighPass[] = {3.5F, 0.16F};
const Ai73xxVariant kAccelerometer {
    .map = kAccelerometerChannelMap,
    .channelsByLayout = kAccelerometerChannels,
    .couplingOfHighPass = kAccelerometerCouplings,
    .autoCouplingSplitHz = 3.4F,
    .autoHighPassReplaced = kAccelerometerReplacedHighPass,
    .modeDependentScaling = false,
};

// TCA6424 bits.
constexpr size_t kUsed = 2;
constexpr size_t kIepe = 3;
constexpr size_t kOneMOhm = 15;
constexpr size_t kInputSelect = 16;
constexpr size_t kInputPath = 17;
constexpr size_t kCouplingLow = 19;
constexpr size_t kCouplingHigh = 20;
// Works out to 0x188030. A disabled channel keeps these bits, among them the 1 MOhm and coupling
// relays; the rest of the image is replaced by kDisabledSets, 0x2080.
constexpr uint32_t kDisabledKeeps = (1u << 4) | (1u << 5) | (1u << kOneMOhm) | (1u << kCouplingLow) | (1u << kCouplingHigh);
constexpr uint32_t kDisabledSets = (1u << 7) | (1u << 13);
// TCA6408 number 2: the board's reference and calibration-source selection.
constexpr size_t kExtRefSelect = 4;
constexpr size_t kCalSourceSelect = 5;

bool isOneOf(uint32_t value, std::initializer_list<uint32_t> values)
{
    for (const uint32_t v : values)
        if (v == value)
            return true;
    return false;
}

bool isInUse(const tagBOARD_AI_CHANNEL_PROP& record)
{
    return record.Used != 0;
}

// Takes the positions set in mask from bits and the others from the image. With the
// disabled-channel masks, an image of 0xFFFFFF becomes 0x18A0B0: the kept 0x188030 plus the set
// 0x2080.
template <size_t Bits>
void setMasked(std::bitset<Bits>& image, uint32_t mask, uint32_t bits)
{
    image = std::bitset<Bits>((image.to_ulong() & ~mask) | (bits & mask));
}

// Null when the board has no backends, so callers have to cope with a null pointer.
std::shared_ptr<cal::IfCalAccess> calAccessOf(const QorinBoard& board)
{
    const auto backends = board.getBackends();
    return backends != nullptr ? backends->getCalAccess() : nullptr;
}

} // namespace acc_73xx_detail

using namespace acc_73xx_detail;

ChannelUpdateAI_73XX_ACC::ChannelUpdateAI_73XX_ACC(int boardno)
    : ChannelUpdateAI_73xx(boardno, 0, kAccelerometer), m_iepeExcitation(kMilliampere, "AI_IEPEExcCur", "IEPEExcCur")
{
}

int ChannelUpdateAI_73XX_ACC::initHardwareInfo()
{
    readHardwareInfo();
    return 0;
}

// Only an invalid index or a missing record ends the call early. After that each step runs
// whatever the earlier ones returned, so one failure still leaves the remaining chips updated. The
// hardware ranges have to be stored in the record before the TCA6424 image is built from it.
int ChannelUpdateAI_73XX_ACC::updateChannel(int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    if (!areChannelIndicesValid({channelno}))
        return ERR_AI_CHANNEL_NOT_VALID;
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(static_cast<int>(m_boardno));
    tagBOARD_AI_CHANNEL_PROP* record = channelRecord(channelno);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const ChannelI2CLocation location = i2cLocationOf(channelno);
    const int boardno = static_cast<int>(m_boardno);

    const bool inUse = isInUse(*record);
    // Calibration shares the IEPE setting of the register: mode 0 is passed on as 4 and ends as
    // field value 8. A disabled channel is passed as 55 whatever its stored mode, which gives
    // field value 0, and so is a mode that is not one of the three.
    const int inputMode = !inUse                                                   ? kModeOff
                          : isOneOf(record->Mode, {kModeCalibration, kModeIepe}) ? static_cast<int>(kModeIepe)
                          : record->Mode == kModeVoltage                          ? static_cast<int>(kModeVoltage)
                                                                                  : kModeOff;
    updateInputModeBits(m_board, boardLocationOf(channelno), inputMode);

    ExcVals excitation;
    int result = 0;
    // The two paths accept different input types. IEPE mode with input type 4 fits neither and
    // ends in ERR_INTERNAL_ERROR, whereas voltage mode skips the calculation without an error.
    const bool calibrationPath = record->Mode == kModeCalibration &&
                                 isOneOf(record->InputType, {kInputShort, kInputCalSource, kInputInput, kInputDiff, kInputExtRef});
    const bool iepePath = record->Mode == kModeIepe && isOneOf(record->InputType, {kInputInput, kInputIepeBias});
    if (calibrationPath || iepePath) {
        const Scalar requested {record->Excitation, static_cast<int32_t>(record->ExcitationUnit)};
        uint32_t tag = 0;
        result = foldStep(qorinTraceScope, result,
                          m_iepeExcitation.calculateDac(boardno, channelno, &requested, &excitation, &tag));
    } else if (record->Mode == kModeCalibration || record->Mode == kModeIepe) {
        // No excitation path for that input type.
        result = foldStep(qorinTraceScope, result, ERR_INTERNAL_ERROR);
    }
    // Also without a calculation: the DAC then gets 0.
    updateMCP4725(m_board, location, static_cast<uint16_t>(excitation.dac));

    QORIN_LOG_DEBUG("Excitation current was low? {}", m_was_low_current ? "yes" : "no");
    QORIN_LOG_DEBUG("Excitation current is low now? no");
    m_was_low_current = false;

    const bool isFirst = channelno == 0;
    result = foldStep(qorinTraceScope, result,
                      updateTCA6408_2(
                          m_board, location, [&](Image8& image) { return fillTCA6408_2(*record, isFirst, image); },
                          false));

    const std::shared_ptr<cal::IfCalAccess> calAccess = calAccessOf(board);
    // Both nodes are overwritten on each update. A channel that is disabled or whose look-up fails
    // gets default nodes, so no ranges from an earlier setting stay in the record.
    std::tie(record->HWRangeNode0, record->HWRangeNode1) = determineHWRanges(boardno, channelno, *record, calAccess.get());
    // Both flags look at all channels' records, not just this one's, and are passed to the fill
    // method as plain values.
    const bool anyShort = anyChannelUsesShort(boardno);
    const bool anyCalSource = anyChannelUsesCalSource(boardno);
    result = foldStep(qorinTraceScope, result,
                      updateTCA6424(
                          m_board, location,
                          [&](Image24& image) {
                              return fillTCA6424(channelno, *record, isFirst, anyShort, anyCalSource, calAccess.get(),
                                                 image);
                          },
                          false));

    result = foldStep(qorinTraceScope, result, updateDigitalFilters(channelno));

    MappingInterpolatorUpdater slots(kAccelerometerChannelMap, static_cast<int32_t>(m_layout));
    // Without a property document the table writer gets an empty XML node instead.
    const pugi::xml_document* properties = board.getPropertyDoc();
    return foldStep(qorinTraceScope, result,
                    QorinLinearization::TableBaseLinearization::writeChannelTable(
                        slots, board.getChannelLinearization(channelno),
                        properties != nullptr ? properties->document_element() : pugi::xml_node(), *record, boardno,
                        channelno));
}

// Repeats just the two expander steps for channel 0, not the DAC, filters or table. If only
// channel 5 is switched to CalSource, its own update clears bits 4 and 5 in its own image; the
// shared selection changes when this call builds channel 0's image and sets bit 5 there.
int ChannelUpdateAI_73XX_ACC::finalizeUpdate()
{
    QORIN_TRACE_SCOPE(4, "void");
    tagBOARD_AI_CHANNEL_PROP* record = channelRecord(0);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const int boardno = static_cast<int>(m_boardno);
    const ChannelI2CLocation location = i2cLocationOf(0);
    int result = foldStep(qorinTraceScope, 0,
                          updateTCA6408_2(
                              m_board, location, [&](Image8& image) { return fillTCA6408_2(*record, true, image); },
                              false));
    const std::shared_ptr<cal::IfCalAccess> calAccess = calAccessOf(*QorinBoardMgr::instance()->getBoard(boardno));
    // The ranges are determined again here because the TCA6424 image that follows is built from
    // the same record.
    std::tie(record->HWRangeNode0, record->HWRangeNode1) = determineHWRanges(boardno, 0, *record, calAccess.get());
    const bool anyShort = anyChannelUsesShort(boardno);
    const bool anyCalSource = anyChannelUsesCalSource(boardno);
    return foldStep(qorinTraceScope, result,
                    updateTCA6424(
                        m_board, location,
                        [&](Image24& image) {
                            return fillTCA6424(0, *record, true, anyShort, anyCalSource, calAccess.get(), image);
                        },
                        false));
}

// Works in two stages: channels other than 0 just get their selection bits cleared, while channel
// 0 gets them from the input types found on the whole board.
int ChannelUpdateAI_73XX_ACC::fillTCA6408_2(const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst, Image8& image) const
{
    QORIN_TRACE_SCOPE(4, "void");
    image.reset(6);
    image.reset(7);
    // For channel 0 this clearing matters only when the conflict check below returns early: an
    // unused channel 0 then ends with both bits 0, a used one keeps its former selection. Without
    // a conflict both bits are assigned afresh.
    if (record.Used == 0 || !isFirst) {
        image.reset(kExtRefSelect);
        image.reset(kCalSourceSelect);
    }
    if (!isFirst)
        return 0;
    const int boardno = static_cast<int>(m_boardno);
    const bool extRef = anyChannelUsesExtRef(boardno);
    const bool calSource = anyChannelUsesCalSource(boardno);
    // Counts kinds of input, not channels: three channels on CalSource give 1, which is allowed,
    // while one on Short and another on ExtRef give 2 and an error.
    const int special = (anyChannelUsesShort(boardno) ? 1 : 0) + (calSource ? 1 : 0) + (extRef ? 1 : 0);
    // The board has one calibration-source path: at most one of the three input types.
    if (special > 1)
        return foldStep(qorinTraceScope, 0, ERR_INTERNAL_ERROR);
    image.set(kExtRefSelect, extRef);
    image.set(kCalSourceSelect, calSource);
    return 0;
}

// The order of the steps matters, since several of them touch the same image: the general clearing
// comes before the range, and the 1 MOhm decision before the coupling, which may override it.
int ChannelUpdateAI_73XX_ACC::fillTCA6424(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst,
                                          bool anyShort, bool anyCalSource, cal::IfCalAccess* calAccess,
                                          Image24& image) const
{
    QORIN_TRACE_SCOPE(4, "void");
    if (record.Used == 0) {
        setMasked(image, ~kDisabledKeeps, kDisabledSets);
        // Even when unused, channel 0 has to carry the input select for the board. The masking
        // above has just cleared that bit, so it is worked out again here.
        if (isFirst)
            fillInputSelect(record, true, anyShort, anyCalSource, image);
        return 0;
    }
    // Cleared before fillRange gets the image, so nothing from an earlier setting is left in these
    // positions. Bits 4 and 5 are not in the list and stay as they were.
    for (const size_t bit : {0, 1, 2, 18, 21, 22, 23})
        image.reset(bit);
    // A Used value other than 0 and 1 comes this far too, but leaves this bit and the input path
    // bit at 0.
    image.set(kUsed, record.Used == 1);
    image.set(kIepe, record.Mode == kModeIepe);
    const int boardno = static_cast<int>(m_boardno);
    int result = fillRange(boardno, channelno, record, image);
    // Clears bits 8 to 11 for the modes known here; with another mode they keep their former
    // value.
    if (isSpecialAiMode(record.Mode) || isOneOf(record.Mode, {kModeCalibration, kModeVoltage, kModeIepe}))
        setMasked(image, 0xF00u, 0);
    result = combineResult(result, fill1MOhmInputResistance(boardno, channelno, record, calAccess, image));
    fillInputSelect(record, isFirst, anyShort, anyCalSource, image);
    // Short, CalSource and ExtRef leave the input path bit at 0; other input types set it on a
    // used channel.
    image.set(kInputPath, record.Used == 1 && !isOneOf(record.InputType, {kInputShort, kInputCalSource, kInputExtRef}));
    return combineResult(result, fillACCoupling(boardno, channelno, record, image));
}

// The mode alone decides in most branches: special and calibration modes clear the bit, IEPE sets
// it. Voltage mode needs the range look-up, and an unknown mode clears the bit and reports an
// error.
int ChannelUpdateAI_73XX_ACC::fill1MOhmInputResistance(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                                       cal::IfCalAccess* calAccess, Image24& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    if (isSpecialAiMode(record.Mode) || record.Mode == kModeCalibration) {
        image.reset(kOneMOhm);
        return 0;
    }
    if (record.Mode == kModeIepe) {
        image.set(kOneMOhm);
        return 0;
    }
    if (record.Mode != kModeVoltage) {
        image.reset(kOneMOhm);
        return foldStep(qorinTraceScope, 0, ERR_INTERNAL_ERROR);
    }
    _sValNode range;
    const int found = calAccess != nullptr ? calAccess->getHWRange(boardno, channelno, cal::eHWRRANGEDEF, range)
                                           : ERR_INTERNAL_ERROR;
    const int result = foldStep(qorinTraceScope, 0, found);
    // Range IDs 0 and 1 force the 1 MOhm path whatever impedance was asked for. Without
    // calibration access the node keeps its default ID of -1, so the requested impedance alone
    // decides, and the error is still returned.
    image.set(kOneMOhm, range.ID == 0 || range.ID == 1 || record.inputimpedance == kInputImpedance1M);
    return result;
}

// The first matching branch wins, so a Short or CalSource anywhere on the board overrides channel
// 0's own settings; ExtRef has no such effect. In voltage mode input type 2 clears the bit and
// type 4 sets it. A mode that matches no branch leaves the bit unchanged.
void ChannelUpdateAI_73XX_ACC::fillInputSelect(const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst, bool anyShort,
                                               bool anyCalSource, Image24& image) const
{
    if (isSpecialAiMode(record.Mode) || (isFirst && (anyShort || anyCalSource)))
        image.set(kInputSelect);
    else if (record.Mode == kModeCalibration || record.Mode == kModeVoltage)
        image.set(kInputSelect, !isOneOf(record.InputType, {kInputShort, kInputCalSource, kInputInput, kInputExtRef}));
    else if (record.Mode == kModeIepe)
        image.reset(kInputSelect);
}

// Coupling 0 sets bit 20 and clears bit 19, coupling 1 does the reverse, and other values set
// both. The bits are written even when determineCoupling reports an error, which is then returned.
int ChannelUpdateAI_73XX_ACC::fillACCoupling(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                             Image24& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    const auto [coupling, code] = determineCoupling(boardno, channelno, record);
    image.set(kCouplingHigh, coupling != 1);
    image.set(kCouplingLow, coupling != 0);
    // Any coupling other than 0 needs the 1 MOhm path, so this overrides the earlier decision. The
    // bit is only ever set here; for coupling 0 the result of fill1MOhmInputResistance stands.
    if (coupling != 0)
        image.set(kOneMOhm);
    return foldStep(qorinTraceScope, 0, code);
}

// Returns both nodes or neither.
std::pair<_sValNode, _sValNode> ChannelUpdateAI_73XX_ACC::determineHWRanges(int boardno, int channelno,
                                                                            const tagBOARD_AI_CHANNEL_PROP& record,
                                                                            cal::IfCalAccess* calAccess) const
{
    if (record.Used != 1 || calAccess == nullptr)
        return {};
    // An AC coupled channel has no use for the smallest range.
    const std::vector<float> excluded =
        determineCoupling(boardno, channelno, record).first != 0 ? std::vector<float> {0.1F} : std::vector<float> {};
    _sValNode definition;
    _sValNode calibration;
    // If the second look-up fails, the definition node already found is dropped too, so the record
    // cannot end up with one real and one default node.
    if (calAccess->getHWRangeNode(boardno, channelno, cal::eHWRRANGEDEF, excluded, definition) != 0 ||
        calAccess->getHWRangeNode(boardno, channelno, cal::eHWRBASECAL, excluded, calibration) != 0)
        return {};
    return {definition, calibration};
}

namespace {

// The type is captured by value, so the returned predicate stays valid after this function has
// returned.
std::function<bool(const tagBOARD_AI_CHANNEL_PROP&)> hasInputType(uint32_t type)
{
    return [type](const tagBOARD_AI_CHANNEL_PROP& channel) { return channel.InputType == type; };
}

} // namespace

// The board number is ignored here and in the two methods below; the search runs over this
// updater's own board.
bool ChannelUpdateAI_73XX_ACC::anyChannelUsesShort(int) const
{
    return anyChannel(hasInputType(kInputShort));
}

bool ChannelUpdateAI_73XX_ACC::anyChannelUsesCalSource(int) const
{
    return anyChannel(hasInputType(kInputCalSource));
}

bool ChannelUpdateAI_73XX_ACC::anyChannelUsesExtRef(int) const
{
    return anyChannel(hasInputType(kInputExtRef));
}

} // namespace paramupdateai
