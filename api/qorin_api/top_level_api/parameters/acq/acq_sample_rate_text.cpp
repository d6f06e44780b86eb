// The sample rates as text: the setters convert and guard, and the check query repeats the rate calculation of the sample-rate setter on a scratch
// value, so that a client learns the rate a board would really run at without changing it.

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/parameters/acq/acq_rate_services.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace acq_steps;

namespace acq_sample_rate_text {
namespace {

constexpr int32_t kHertzUnit = 0x40000;

using uni::log::CStringItem;
using uni::log::intItem;
using uni::log::TextItem;

#define SAMPLE_RATE_SETTER_TRACE()                                                                             \
    QORIN_TRACE_ITEMS(3, intItem(" int nBoardNo = %d,", nBoardNo), intItem(" int nChannelNo = %d,", nChannelNo), \
                      (CStringItem {" const char* String = '%s' (0x%p),", " const char* String = %s (0x%p),",    \
                                    value.c_str()}))

#define SAMPLE_RATE_CHECK_TRACE()                                                                             \
    QORIN_TRACE_ITEMS(3, intItem(" int nBoardNo = %d,", nBoardNo), intItem(" int nChannelNo = %d,", nChannelNo), \
                      (TextItem {" std::string sval = '%s',", sval}))

// A rate in Hz: a bare number, or one with a frequency unit ("2.5 kHz").
bool readRate(const std::string& text, float* rate)
{
    const std::optional<float> hertz = parseNumberIn(text.c_str(), kHertzUnit);
    if (!hertz)
        return false;
    *rate = *hertz;
    return true;
}

} // namespace
} // namespace acq_sample_rate_text

using namespace acq_sample_rate_text;

int SetSampleRate_Str(int nBoardNo, int nChannelNo, const std::string& value)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    SAMPLE_RATE_SETTER_TRACE();
    ANALOG_DATA_ACQUISITION_PARAMETER rate;
    if (!readRate(value, &rate.SampleRate))
        return ERROR_SAMPLERATE_NOT_VALID;
    if (acqRecord(nBoardNo).m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    return SetSampleRate(nBoardNo, nChannelNo, rate);
}

int SetOutputSampleRate_Str(int nBoardNo, int nChannelNo, const std::string& value)
{
    SAMPLE_RATE_SETTER_TRACE();
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    ANALOG_DATA_ACQUISITION_PARAMETER rate;
    if (!readRate(value, &rate.SampleRate))
        return ERROR_OUTPUT_SAMPLERATE_NOT_VALID;
    if (acqRecord(nBoardNo).m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    return SetOutputSampleRate(nBoardNo, nChannelNo, rate, 0);
}

int GetSampleRateCheck_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    SAMPLE_RATE_CHECK_TRACE();
    float wanted = 0.0F;
    if (!wholeTextAsFloat(sval, &wanted))
        return ERR_PARAM_INVALID;
    sval.clear();
    const Prop::Property* property = prop_util::getAcqProperty(boardTree(nBoardNo), acqprop::SampleRate);
    if (property == nullptr) {
        logError(qorinTraceScope, "SampleRate not found");
        return ERR_INTERNAL_ERROR;
    }
    // The same moves as the setter, on a scratch value; their codes are not the query's.
    float scratch = 0.0F;
    if (ClampToProgLimits(nullptr, &scratch, *property, wanted) == kLimitNoRange)
        AdjustFloatToHigher(nullptr, &scratch, wanted, *property);

    double adcRate = 0.0;
    int factor = 1;
    const int oversampling = acq::acqRateCalc().calcOversamplingRate(nBoardNo, &adcRate, &factor, scratch);
    if (oversampling > 0)
        return oversampling;
    double actual = static_cast<float>(adcRate);
    const int r = acq::acqRateCalc().calculateActualSamplingRate(nBoardNo, &actual, static_cast<float>(adcRate));
    // A factor below 1 would divide by zero or flip the sign: taken as no oversampling.
    const double resulting = actual / std::max(factor, 1);
    if (r > 0) {
        logError(qorinTraceScope, LookupErrorConstantText(r));
    } else {
        if (r < 0)
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(r));
        QORIN_LOG_DEBUG(" float SR = {:f},", resulting);
        char text[64];
        std::snprintf(text, sizeof text, "%f", resulting);
        sval = text;
    }
    QORIN_LOG_DEBUG("Resulting SampleRate:  std::string sval = '{}',", sval);
    return r;
}
