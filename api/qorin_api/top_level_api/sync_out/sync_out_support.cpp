/*
 * Picks the sync-out backend that a board's property document names and holds the arithmetic and
 * property access the backends share. For a frequency output, findFrequencyProperty locates the
 * property, readNumerator and wholeNumerator turn its "Numerator" into an integer, and
 * calculateDividerParameters splits that by the wanted frequency. setTargetText writes a value as
 * text, logs the result and hands it back unchanged. No state is kept here between calls.
 */
#include "qorin_api/top_level_api/sync_out/sync_out_support.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_connector.h"
#include "qorin_api/top_level_api/parameters/sync/sync_tree.h"
#include "qorin_api/top_level_api/sync_out/sync_out_backend_cc2_compatible.h"
#include "qorin_api/top_level_api/sync_out/sync_out_backend_timing_v3_compatible.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"
#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"

#include <numeric>
#include <stdexcept>

namespace sync_out {
namespace {

// A name has to match as a whole, letter case aside: "CC2Compatible" picks the second entry, "cc2"
// picks none and leaves the caller with an empty pointer.
constexpr acq_clk::BackendChoice<IfSyncOutBackend> kSyncOutChoices[] = {
    {"timingv3compatible", &acq_clk::makeBackend<IfSyncOutBackend, SyncOutBackendTimingV3Compatible>},
    {"cc2compatible", &acq_clk::makeBackend<IfSyncOutBackend, SyncOutBackendCC2Compatible>},
    {"tirvo", &acq_clk::makeBackend<IfSyncOutBackend, SyncOutBackendTIRVOCompatible>},
};

} // namespace

std::shared_ptr<IfSyncOutBackend> createSyncOut(int boardNo)
{
    return acq_clk::chooseBackend(acq_clk::baseBoardSelection(boardNo, "AcqCtrl", "SyncOut"), kSyncOutChoices,
                                  boardNo);
}

DividerParameters calculateDividerParameters(uint32_t numerator, float wantedFrequency)
{
    QORIN_TRACE_SCOPE(3, " uint32 numerator = {}, float wantedFrequency = {:f},", numerator, wantedFrequency);
    DividerParameters parameters;
    parameters.numerator = numerator;
    // Below 1 (and for what no 32-bit integer holds) there is nothing to divide by.
    if (!(wantedFrequency >= 1.0F) || !(wantedFrequency < 4294967296.0F))
        return parameters;
    // The range check above keeps this cast defined: 0.99 would give c = 0, and NaN fails both
    // comparisons, so it has already returned.
    const auto c = static_cast<uint32_t>(wantedFrequency);
    parameters.divider = numerator / c;
    const uint32_t r = numerator % c;
    // The rest r / c is stored as 1 / (c / r). For 1000 and 700, r = 300 and g = 100, which gives
    // 700 / 300 = 2, 300 / 100 = 3 and 7 % 3 = 1, so 1000 / 700 = 1 + 1 / (2 + 1/3). With r = 0
    // there is no c / r, and the three fields stay 0.
    if (r != 0) {
        const uint32_t g = std::gcd(r, c);
        parameters.clkInterval = c / r;
        parameters.clkDenom = r / g;
        parameters.clkNum = (c / g) % (r / g);
    }
    return parameters;
}

const Prop::Property* findFrequencyProperty(int board, int syncInMode, const std::string& connector, uint32_t mode)
{
    const Prop::Property* syncOut = nullptr;
    try {
        syncOut = acqPropertyAttribute(board, static_cast<uint32_t>(syncInMode), "SyncOut");
    } catch (const std::out_of_range&) {
        return nullptr; // the sync-in mode has no node
    }
    return findChildProperty3(syncOut, canonicalConnectorName(connector),
                              syncOutNameFromCode(mode, sync_out_category::Mode), syncprop::Frequency);
}

std::optional<RationalScalar> readNumerator(const Prop::Property* frequencyProperty, const RationalScalar& like)
{
    const ValueVariant* numerator = prop_util::getAttribute(frequencyProperty, "Numerator");
    if (numerator == nullptr)
        return std::nullopt;
    // The text takes the unit of the wanted value, so "1000" read for a value in Hz means 1000 Hz.
    return RationalScalar::parseWithUnit(numerator->toString(), unitName(like.unit()));
}

std::optional<uint32_t> wholeNumerator(const RationalScalar& numerator)
{
    const auto n = static_cast<uint32_t>(numerator.value().numerator());
    const auto d = static_cast<uint32_t>(numerator.value().denominator());
    // Tested after the cast, because a denominator of 4294967296 is 0 once cut to 32 bits. The
    // division below drops the fraction: 7/2 gives 3.
    if (d == 0)
        return std::nullopt;
    return n / d;
}

int setTargetText(const std::string& target, const char* property, const std::string& value)
{
    const int result = InternalSetParamStruct_str(target, property, value);
    logResult(result);
    return result;
}

void logResult(int result)
{
    acq_clk::logResult(result);
}

} // namespace sync_out
