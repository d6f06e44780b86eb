/*
 * Looks up converter properties that depend on the sample rate and applies the block defaults of
 * the acquisition buffers. Delay and span queries both go through one search for the first rate
 * band that reaches the given rate, and fall back to a fixed value when no band or attribute is
 * found. The delay is found for the converter's rate first and then scaled down to output samples.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_adc_features.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/acq/acq_default_readers.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace acq_adc_features {
namespace {

constexpr float kDefaultAFSpan = 0.8F;
constexpr double kFixedDelayMicroseconds = 20.0;

// The fixed 20 microseconds in converter samples, halves away from zero; 0 for a rate that
// gives no finite count.
int fixedDelaySamples(float fSR)
{
    // The inner division gives microseconds per sample: 1 at 1,000,000 Hz, hence 20 samples; 40 at
    // 25,000 Hz, hence 0.5, which rounds to 1.
    const double samples = kFixedDelayMicroseconds / (1000000.0 / static_cast<double>(fSR));
    // An infinite or NaN rate ends here. The bound of 2.0e9 lies below the largest 32-bit int, so
    // the conversion that follows cannot overflow.
    if (!std::isfinite(samples) || std::fabs(samples) > 2.0e9)
        return 0;
    return static_cast<int>(std::lround(samples));
}

int getADCDelayForSamplerate(int nBoardNo, float fSR, int* nADCDelay)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, float fSR = {:f}, int* nADCDelay = {},", nBoardNo, fSR,
                      uni::log::pointee(nADCDelay));
    const QorinBoardType type = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBoardType();
    // These board types get the fixed time at every rate, so their bands are not consulted.
    if (type == TAT_73XX_POWER || type == TAT_73XX_SUB) {
        *nADCDelay = fixedDelaySamples(fSR);
        return ERR_NONE;
    }
    const IDElement band = getADCFeaturesNode(nBoardNo, fSR);
    // With no matching band the element is empty, has no "Delay" and so leads to a delay of 0.
    const ValueVariant* delay = band.getAttributes().find("Delay");
    *nADCDelay = static_cast<int>(delay != nullptr ? delay->toDW() : 0u);
    return ERR_NONE;
}

// The default of a buffer's block property as a whole number; false when it has none or its
// text is not one.
bool blockDefault(const Prop::Property* property, int* value)
{
    const IDElement* element =
        acqDefaultElement(property->getAttributes().find("Default"), &property->getElements());
    if (element == nullptr)
        return false;
    // The cast takes the text as a whole: "512" passes, while "1.5" or "512 blocks" throws and
    // leaves value as it was.
    try {
        *value = boost::lexical_cast<int>(element->getValue().toString());
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

} // namespace
} // namespace acq_adc_features

using namespace acq_adc_features;

IDElement getADCFeaturesNode(int nBoardNo, float fSR)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, float fSR = {:f},", nBoardNo, fSR);
    const Prop::Property* features = prop_util::getAcqProperty(acq_steps::boardTree(nBoardNo), "ADCFeatures");
    if (features == nullptr)
        return {};
    // The order of the elements decides. With bands at 100000 and 200000, a rate of 100000 takes
    // the first, 100001 the second, and 200001 none. Elements whose value is not a float are
    // passed over.
    for (const IDElement& element : features->getElements()) {
        const ValueVariant& rate = element.getValue();
        if (rate.kind() == ValueVariant::F && rate.getF() >= fSR)
            return element;
    }
    return {};
}

int GetADCDelay(int nBoardNo, int* nADCDelay)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int* nADCDelay = {},", nBoardNo, uni::log::pointee(nADCDelay));
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(nBoardNo);
    // The delay belongs to the rate at which the converter itself runs, so it is looked up with
    // the board's analogue rate and not with the stored sample rate.
    const auto fSR = static_cast<float>(board.getAnalogRate(0));
    int delay = 0;
    getADCDelayForSamplerate(nBoardNo, fSR, &delay);
    *nADCDelay = delay;
    const uint32_t factor = acq_steps::acqRecord(nBoardNo).m_sample_rates.at(0).factor;
    // A factor of 0 would divide by zero, so the delay then stays in converter samples. The
    // division drops the remainder: 63 samples at factor 2 become 31.
    if (factor != 0)
        *nADCDelay = static_cast<int>(static_cast<uint32_t>(delay) / factor);
    return ERR_NONE;
}

int getAFSpanForSamplerate(int nBoardNo, float fSR, float* pAFSpan)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, float fSR = {:f}, float* pAFSpan = {},", nBoardNo, fSR,
                      uni::log::pointee(pAFSpan));
    // Tested before anything is written, so the caller's span keeps its value for a bad board
    // number.
    if (acq_steps::boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const IDElement band = getADCFeaturesNode(nBoardNo, fSR);
    const ValueVariant* span = band.getAttributes().find("AFSpan");
    *pAFSpan = span != nullptr ? span->getF() : kDefaultAFSpan;
    return ERR_NONE;
}

int GetAFSpan(int nBoardNo, float* pAFSpan)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, float* pAFSpan = {},", nBoardNo, uni::log::pointee(pAFSpan));
    if (acq_steps::boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return getAFSpanForSamplerate(nBoardNo, acq_steps::acqRecord(nBoardNo).m_sample_rates.at(0).rate, pAFSpan);
}

// sval carries the sample rate in and the span out: a text such as "100000" is replaced by the
// span of its band, or by "0.8" when the band gives none.
int GetAFSpanCheck_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    if (acq_steps::boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {}, std::string sval = '{}',", nBoardNo, nChannelNo,
                      sval);
    float wanted = 0.0F;
    // Returns before sval is cleared below, so a refused text is not replaced by an empty one.
    if (!wholeTextAsFloat(sval, &wanted))
        return ERR_PARAM_INVALID;
    sval.clear();
    float span = kDefaultAFSpan;
    // The result can be ignored because its only error is the board number, which was checked
    // above.
    getAFSpanForSamplerate(nBoardNo, wanted, &span);
    QORIN_LOG_DEBUG(" float fResultingAFSpan = {:f},", span);
    char text[32];
    // %G keeps six significant digits, which hides the float's rounding: 0.8F prints as 0.8 and
    // not 0.800000011920929. The longest such text fits easily into 32 characters.
    std::snprintf(text, sizeof text, "%G", static_cast<double>(span));
    sval = text;
    QORIN_LOG_DEBUG("Resulting AFSpan:  std::string sval = '{}',", sval);
    return ERR_NONE;
}

void loadDmaBufferDefaults(QorinBoard& board, int bufferIndex)
{
    const char* group = bufferIndex == 0 ? "DMABuffer0" : bufferIndex == 1 ? "DMABuffer1" : "";
    Prop::Board* tree = board.getProperties();
    if (tree == nullptr || prop_util::getGroup(tree, group) == nullptr)
        return;
    const Prop::Property* count = prop_util::getGroupProperty(tree, group, "BlockCount");
    const Prop::Property* size = prop_util::getGroupProperty(tree, group, "BlockSize");
    try {
        int value = 0;
        // A property that is absent is skipped, but one whose default is not a whole number ends
        // the function. A bad "BlockCount" therefore leaves the block size alone too, while a bad
        // "BlockSize" comes after the count has been applied.
        if (count != nullptr) {
            if (!blockDefault(count, &value))
                return;
            board.setBlockCount(bufferIndex, value);
        }
        if (size != nullptr) {
            if (!blockDefault(size, &value))
                return;
            board.setBlockSize(bufferIndex, value);
        }
    } catch (const std::out_of_range&) {
        // The board has no such buffer: nothing to apply.
    }
}
