#include "qorin_api/top_level_api/acq_clk/acq_clk_direct_division.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/acq/acq_rate_services.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <numeric>

namespace acq_clk {
namespace {

constexpr uint32_t kDefaultBaseClock = 200000000;
constexpr uint32_t kOutputSkipper = 0xF8;

uint32_t skipperWord(uint32_t factor)
{
    return factor <= 1 ? 0 : factor - 1;
}

} // namespace

uint32_t reachedRate(const PathParameters& p)
{
    uint64_t x = p.baseClock;
    const uint64_t r = p.fractionCount;
    if (r != 0) {
        const uint32_t denominator =
            static_cast<uint32_t>(r + static_cast<uint64_t>(p.divider) * (r * p.fractionPeriod + p.fractionRest));
        x = p.baseClock - (static_cast<uint64_t>(p.baseClock) * r) / denominator;
    }
    return static_cast<uint32_t>(x / p.divider);
}

uint32_t directSkipperRegister(QorinBoardType type)
{
    const int t = static_cast<int>(type);
    return (t >= TAT_7324_DLV && t <= TAT_73XX_POWER) || (t >= TAT_CTRL_V2 && t <= TAT_95XX_POWER) ? 0xFC : 0x144;
}

uint32_t AcqClkPathDirectDivision::getBaseClock(int boardNo)
{
    Prop::Property* rate = prop_util::getAcqProperty(boardOf(boardNo).getProperties(), acqprop::SampleRate);
    const ValueVariant* attribute = rate != nullptr ? rate->getAttributes().find("BaseClock") : nullptr;
    if (attribute == nullptr)
        return kDefaultBaseClock;
    try {
        return boost::lexical_cast<uint32_t>(attribute->toString());
    } catch (const boost::bad_lexical_cast&) {
        return kDefaultBaseClock;
    }
}

PathParameters AcqClkPathDirectDivision::calculatePathParameters(bool useOversampling, float wanted_sampling_rate)
{
    QORIN_TRACE_SCOPE(3, " float wanted_sampling_rate = {:f},", wanted_sampling_rate);
    double adcRate = wanted_sampling_rate;
    int factor = 1;
    if (useOversampling) {
        const int r = acq::acqRateCalc().calcOversamplingRate(boardNo_, &adcRate, &factor, wanted_sampling_rate);
        logResult(r);
        if (r > 0)
            return {};
    }
    const uint32_t base = getBaseClock(boardNo_);
    // Dividing needs 1 <= N <= B; anything else (NaN included) is refused, not divided by.
    if (!(adcRate >= 1.0 && adcRate <= static_cast<double>(base))) {
        logResult(ERR_INTERNAL_ERROR);
        return {};
    }
    const auto n = static_cast<uint32_t>(adcRate);
    const uint32_t q = base / n;
    const uint32_t r = base % n;
    if (r == 0)
        return {base, q, 0, 0, 0, static_cast<uint32_t>(factor)};
    const uint32_t g = std::gcd(n, r);
    const uint32_t a = n / g;
    const auto count = static_cast<uint32_t>(static_cast<uint64_t>(r) * a / n);
    return {base, q, n / r, count, a % count, static_cast<uint32_t>(factor)};
}

int AcqClkPathDirectDivision::calculateSamplingRate(double* reached, float wantedRate)
{
    const PathParameters p = calculatePathParameters(false, wantedRate);
    if (p.divider == 0 || p.oversamplingFactor == 0)
        return ERR_INTERNAL_ERROR;
    *reached = static_cast<double>(reachedRate(p)) / p.oversamplingFactor;
    return ERR_NONE;
}

int AcqClkPathDirectDivision::updateClockPath(int stream)
{
    QORIN_TRACE_SCOPE(3, "");
    QorinBoard& board = boardOf(boardNo_);
    QorinDeviceRecord& record = recordOf(boardNo_);
    const PathParameters p = calculatePathParameters(true, record.m_sample_rates.at(static_cast<size_t>(stream)).rate);
    if (p.divider == 0)
        return ERR_INTERNAL_ERROR;
    board.setAnalogRate(stream, reachedRate(p));
    const uint32_t words[][2] = {
        {0x68, p.divider - 1}, {0x6C, p.fractionPeriod}, {0x70, p.fractionCount}, {0x74, p.fractionRest}};
    for (const auto& [offset, value] : words)
        if (writeBar1(boardNo_, offset, value) != ERR_NONE)
            return ERR_INTERNAL_ERROR;
    QorinSampleRateEntry& entry0 = record.m_sample_rates.at(0);
    entry0.factor = p.oversamplingFactor;
    return writeSkipperSequence(boardNo_, directSkipperRegister(board.getBoardType()),
                                [&entry0] { return skipperWord(entry0.factor); });
}

int AcqClkPathDirectDivision::updateOutClockPath(int stream)
{
    QORIN_TRACE_SCOPE(3, "");
    QorinDeviceRecord& record = recordOf(boardNo_);
    const PathParameters p = calculatePathParameters(true, record.m_sample_rates.at(static_cast<size_t>(stream)).rate);
    if (p.divider == 0)
        return ERR_INTERNAL_ERROR;
    boardOf(boardNo_).setAnalogRate(stream, reachedRate(p));
    QorinSampleRateEntry& entry1 = record.m_sample_rates.at(1);
    entry1.factor = p.oversamplingFactor;
    return writeSkipperSequence(boardNo_, kOutputSkipper, [&entry1] { return skipperWord(entry1.factor); });
}

int AcqClkPathDirectDivision::updateClockPath()
{
    int r = updateClockPath(0);
    if (r <= 0 && boardOf(boardNo_).getBoardType() == TAT_47XX_AO)
        r = updateOutClockPath(1);
    return r;
}

} // namespace acq_clk
